#include "desktop_check.h"

#include <filesystem>
#include <fstream>

#include "dataset_check.h"
#include "desktop_names.h"
#include "utf8_path.h"

namespace veld {

namespace {

// For Notepad: a byte order mark, so it reads UTF-8 whatever the code page,
// and CR LF.
std::string NotepadText(const std::string& text) {
  std::string out = "\xEF\xBB\xBF";
  for (const char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

}  // namespace

CheckMessage DesktopCheck(const std::string& folder, const WallTime& now) {
  CheckMessage message;
  const Findings findings = CheckDataSet(folder);
  message.findings = !findings.empty();
  const std::string heading = "Файлы теста в папке " + folder + ":\n\n";
  const std::string text = heading + FormatFindings(findings);
  if (findings.size() <= kFindingsInBox) {
    message.text = text;
    return message;
  }
  const std::string report = FreeName(folder, "Проверка файлов " + NameStamp(now), ".txt");
  std::ofstream out(PathFromUtf8(report), std::ios::binary);
  out << NotepadText(text);
  out.close();
  if (!out) {
    // No report can be written here (a read-only folder): the box shows what fits.
    message.text = FirstLines(text, kFindingsInBox + 3);
    return message;
  }
  message.report_path = report;
  message.text = "Замечаний: " + std::to_string(findings.size()) + ". Они записаны в\n" + report + "\n";
  return message;
}

}  // namespace veld
