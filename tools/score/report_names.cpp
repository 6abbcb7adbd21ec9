#include "report_names.h"

#include <cstdio>
#include <filesystem>

#include "platform/cp866.h"

namespace veld {

namespace {

constexpr std::size_t kMaxNameLetters = 40;

bool IsKept(char32_t cp) {
  if ((cp >= '0' && cp <= '9') || (cp >= 'A' && cp <= 'Z') || (cp >= 'a' && cp <= 'z') || cp == '-') return true;
  // Cyrillic letters, which CP866 and every file system of the laboratory's PCs hold.
  return (cp >= 0x0410 && cp <= 0x044F) || cp == 0x0401 || cp == 0x0451;
}

}  // namespace

std::string ReportStem(int line_number, std::string_view name_utf8) {
  std::string name;
  std::size_t letters = 0;
  for (std::size_t pos = 0; pos < name_utf8.size() && letters < kMaxNameLetters;) {
    const std::size_t start = pos;
    const char32_t cp = NextCodepoint(name_utf8, pos);
    if (IsKept(cp)) {
      name.append(name_utf8.substr(start, pos - start));
    } else if (!name.empty() && name.back() != '_') {
      name.push_back('_');
    }
    ++letters;
  }
  while (!name.empty() && name.back() == '_') name.pop_back();
  char number[16];
  std::snprintf(number, sizeof number, "%04d_", line_number);
  return number + (name.empty() ? std::string("испытуемый") : name);
}

std::string FreeReportStem(const std::string& directory, const std::string& stem) {
  namespace fs = std::filesystem;
  for (int n = 1;; ++n) {
    const std::string candidate = n == 1 ? stem : stem + "-" + std::to_string(n);
    const fs::path base = fs::path(directory) / candidate;
    std::error_code error;
    if (!fs::exists(base.string() + ".doc", error) && !fs::exists(base.string() + ".html", error)) return base.string();
  }
}

}  // namespace veld
