// svod.doc, report.doc and the directory itself: whether the program can
// write what a subject's test gives, after the subject has done it.
#include <unistd.h>

#include <filesystem>

#include "dataset_check.h"
#include "platform/files.h"

namespace veld {

namespace {

constexpr const char* kSummaryFile = "svod.doc";
constexpr const char* kReportFile = "report.doc";
constexpr std::uintmax_t kTextEndWindow = 128;  // appending cuts at a Ctrl-Z this near the end

bool Writable(const char* path) { return ::access(path, W_OK) == 0; }

void CheckSummary(Findings& findings) {
  std::error_code error;
  if (!std::filesystem::exists(kSummaryFile, error)) return;  // created with the first record
  TextFile file;
  TextAssign(file, kSummaryFile);
  const int result = TextProbeReset(file);
  if (result != kIoOk || !Writable(kSummaryFile)) {
    findings.push_back({kSummaryFile, 0, Effect::Stops,
                        "сводный файл есть, но " + std::string(result != kIoOk ? "не читается" : "закрыт для записи") +
                            ": программа остановится с ошибкой после первого испытуемого, не записав его результат"});
    return;
  }
  // The readable text ends at the first Ctrl-Z; appending cuts there when it
  // stands among the last 128 bytes, and everything behind it is gone.
  const std::uintmax_t size = std::filesystem::file_size(kSummaryFile, error);
  const std::uintmax_t mark = file.text.size();
  if (!error && mark < size && size - mark <= kTextEndWindow && size - mark > 1) {
    findings.push_back({kSummaryFile, 0, Effect::Stops,
                        "знак Ctrl-Z за " + std::to_string(size - mark) + " байт до конца: запись следующего "
                        "испытуемого встанет на его место, и " + std::to_string(size - mark - 1) +
                            " байт после него пропадут; сохраните их, прежде чем начинать"});
  }
}

}  // namespace

void CheckOutputFiles(Findings& findings) {
  if (!Writable(".")) {
    findings.push_back({".", 0, Effect::Stops,
                        "в каталог нельзя писать: программа остановится с ошибкой, не записав результат "
                        "первого испытуемого"});
    return;
  }
  CheckSummary(findings);
  std::error_code error;
  if (std::filesystem::exists(kReportFile, error) &&
      (!Writable(kReportFile) || std::filesystem::is_directory(kReportFile, error))) {
    findings.push_back({kReportFile, 0, Effect::Stops,
                        "отчёт закрыт для записи: программа остановится с ошибкой после первого испытуемого"});
  }
}

}  // namespace veld
