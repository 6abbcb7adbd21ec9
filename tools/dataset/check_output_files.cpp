// svod.doc, results.csv, trials.csv, report.doc and the directory itself: whether the
// program can write what a subject's test gives.
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "dataset_check.h"
#include "output/results_file.h"
#include "output/results_table.h"
#include "output/subject_outputs.h"
#include "output/trials_file.h"
#include "output/trials_table.h"
#include "platform/files/files.h"
#include "platform/pc/cp866.h"

namespace veld {

namespace {

constexpr const char* kSummaryFile = "svod.doc";
constexpr const char* kReportFile = "report.doc";

// `count` bytes of the file from `offset` (fewer at its end).
std::string BytesAt(const char* path, std::uintmax_t offset, std::size_t count) {
  std::ifstream in(path, std::ios::binary);
  in.seekg(static_cast<std::streamoff>(offset));
  std::string bytes(count, '\0');
  in.read(bytes.data(), static_cast<std::streamsize>(count));
  bytes.resize(static_cast<std::size_t>(in.gcount()));
  return bytes;
}

bool Writable(const char* path) { return ::access(path, W_OK) == 0; }

// The last record cut short: a last line without its end, or a tail of NUL
// bytes (what a power cut leaves on some file systems).
void CheckTornSummary(Findings& findings, std::uintmax_t size) {
  if (size == 0) return;
  constexpr std::size_t kTailBytes = 4096;
  const std::uintmax_t from = size > kTailBytes ? size - kTailBytes : 0;
  const std::string tail = BytesAt(kSummaryFile, from, kTailBytes);
  if (tail.empty() || tail.back() == '\n') return;
  const std::size_t last_line = tail.rfind('\n');
  const std::string open = tail.substr(last_line == std::string::npos ? 0 : last_line + 1);
  const bool nul_tail = open.find_first_not_of('\0') == std::string::npos;
  findings.push_back({kSummaryFile, 0, Effect::Form,
                      nul_tail
                          ? "в конце " + std::to_string(open.size()) +
                                " нулевых байт (так бывает после сбоя питания): последняя запись повреждена; "
                                "следующая запись начнётся с новой строки, а эти байты останутся как есть"
                          : std::string("последняя строка не закончена (запись оборвана, например сбоем питания): "
                                        "следующая запись начнётся с новой строки, оборванная останется как есть")});
}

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
  // Appending cuts at the first Ctrl-Z among the last 128 bytes, and
  // everything behind it is gone.
  const std::uintmax_t size = std::filesystem::file_size(kSummaryFile, error);
  const std::uintmax_t tail_start = size > kTextEndWindowBytes ? size - kTextEndWindowBytes : 0;
  const std::size_t in_tail = BytesAt(kSummaryFile, tail_start, kTextEndWindowBytes).find(kTextEndMark);
  const std::uintmax_t mark = in_tail == std::string::npos ? size : tail_start + in_tail;
  if (!error && mark == size) CheckTornSummary(findings, size);
  if (!error && mark < size && size - mark <= kTextEndWindowBytes && size - mark > 1) {
    findings.push_back({kSummaryFile, 0, Effect::Stops,
                        "знак Ctrl-Z за " + std::to_string(size - mark) +
                            " байт до конца: запись следующего "
                            "испытуемого встанет на его место, и " +
                            std::to_string(size - mark - 1) +
                            " байт после него пропадут; сохраните их, прежде чем начинать"});
  }
}

// results.csv and trials.csv: the program refuses a table that is not its
// own before the subject starts; better said now than in front of the
// subject.
void CheckTable(Findings& findings, const char* file_name, const std::vector<std::string>& columns,
                const std::string& what) {
  std::error_code error;
  if (!std::filesystem::exists(file_name, error)) return;
  TextFile file;
  TextAssign(file, file_name);
  const int result = TextProbeReset(file);
  if (result != kIoOk || !Writable(file_name)) {
    findings.push_back({file_name, 0, Effect::Stops,
                        what + " есть, но " + (result != kIoOk ? "не читается" : "закрыта для записи") +
                            ": программа остановится с ошибкой, не начав испытуемого"});
    return;
  }
  const std::string head = BytesAt(file_name, 0, TableHeaderLine(columns).size());
  if (ClassifyTableStart(head, columns) == ResultsFileStart::Foreign) {
    findings.push_back({file_name, 1, Effect::Stops,
                        "первая строка не заголовок таблицы этой программы: программа не станет дописывать в "
                        "чужой файл и остановится с ошибкой 5, не начав испытуемого; переименуйте его"});
    return;
  }
  // A row cut inside a quoted field would take every later row into that
  // field, for every reader; read once through, in pieces.
  std::ifstream in(file_name, std::ios::binary);
  CsvQuoteScan scan;
  std::string piece(64 * 1024, '\0');
  while (in.read(piece.data(), static_cast<std::streamsize>(piece.size())) || in.gcount() > 0) {
    scan.Feed(std::string_view(piece.data(), static_cast<std::size_t>(in.gcount())));
  }
  if (scan.QuoteOpen()) {
    findings.push_back({file_name, 0, Effect::Form,
                        "последняя строка оборвана внутри поля в кавычках (например сбоем питания): программа "
                        "закроет кавычку перед следующей строкой, так что все читатели увидят следующие строки; "
                        "оборванная строка останется неполной"});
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
  CheckTable(findings, kResultsFileName, ResultsColumns(), "таблица результатов");
  CheckTable(findings, kTrialsFileName, TrialsColumns(), "таблица заданий");
  std::error_code error;
  if (std::filesystem::exists(kReportFile, error) &&
      (!Writable(kReportFile) || std::filesystem::is_directory(kReportFile, error))) {
    findings.push_back({kReportFile, 0, Effect::Stops,
                        "отчёт закрыт для записи: программа остановится с ошибкой, не начав испытуемого"});
  }
  // Whatever else the program finds before a subject starts: the same check.
  for (const OutputProblem& problem : FindOutputProblems()) {
    const std::string file = Utf8FromCp866(problem.file);
    bool told = false;
    for (const Finding& finding : findings) told = told || (finding.file == file && finding.effect == Effect::Stops);
    if (told) continue;
    findings.push_back({file, 0, Effect::Stops,
                        "сюда нельзя записать (ошибка " + std::to_string(problem.error_number) +
                            "): программа остановится с этой ошибкой, не начав испытуемого"});
  }
}

}  // namespace veld
