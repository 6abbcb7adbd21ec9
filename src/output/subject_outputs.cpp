#include "output/subject_outputs.h"

#include <list>
#include <utility>

#include "output/html_report_data.h"
#include "output/report_file_name.h"
#include "output/results_table.h"
#include "output/table_file.h"
#include "output/trials_file.h"
#include "output/trials_table.h"
#include "platform/files/files.h"
#include "platform/pc/cp866.h"
#include "platform/services/wall_clock.h"
#include "platform/services/whole_files.h"

namespace veld {

namespace {

using Kind = JournalOutput::Kind;

// Opens an appended output as its kind is opened, under the file's lock.
// A table's columns, from its header line.
std::vector<std::string> ColumnsOfHeader(std::string_view header_line) {
  if (header_line.substr(0, kUtf8Bom.size()) == kUtf8Bom) header_line.remove_prefix(kUtf8Bom.size());
  const auto records = ParseCsv(header_line);
  return records && !records->empty() ? records->front() : std::vector<std::string>{};
}

AppendStart OpenAppended(const JournalOutput& output, TextFile& file) {
  return output.kind == Kind::AppendText ? OpenSummaryForAppending(file, output.name)
                                         : OpenTableForAppending(file, output.name, ColumnsOfHeader(output.header));
}

// The outputs of one subject as they are gathered: the appended files are
// opened (and locked) first, so that their bytes are known to the journal.
class UnitOfOutputs {
 public:
  explicit UnitOfOutputs(bool report_awaits_name) { journal_.report_awaits_name = report_awaits_name; }

  // A table of `columns` or, without columns, svod.doc.
  void Append(const std::string& name, const std::string& own_bytes, const std::vector<std::string>& columns = {}) {
    JournalOutput& output = journal_.outputs.emplace_back();
    output.kind = columns.empty() ? Kind::AppendText : Kind::AppendTable;
    output.name = name;
    if (!columns.empty()) output.header = TableHeaderLine(columns);
    TextFile& file = files_.emplace_back();
    const AppendStart start = OpenAppended(output, file);
    output.offset = start.offset;
    output.prefix_bytes = start.prefix.size();
    output.bytes = start.prefix + own_bytes;
  }
  void Add(JournalOutput output) { journal_.outputs.push_back(std::move(output)); }

  // The journal whole on the disk, then every output in order.
  void Write(const std::string& journal_name) {
    if (const int error = WriteFileWhole(Utf8FromCp866(journal_name), SerializeJournal(journal_))) {
      FatalIoError(error, journal_name);
    }
    auto file = files_.begin();
    for (const JournalOutput& output : journal_.outputs) {
      if (output.kind == Kind::AppendText || output.kind == Kind::AppendTable) {
        AppendWhole(*file++, output.bytes);
      } else if (output.kind == Kind::Report) {
        WriteReportFile(output.name, output.bytes);
      } else {
        WriteHtmlDocument(output.bytes, output.name, output.stem);
      }
    }
  }

 private:
  SubjectJournal journal_;
  std::list<TextFile> files_;  // the appended outputs, open, in journal order
};

// A free name for a report that nobody named: report-<date>_<time>.doc,
// "-2", "-3", … when taken.
std::string FreeReportName() {
  // "2026-12-23_161005" of the stem "2026-12-23_161005_<name>".
  const std::string moment = ReportFileStem(FormatIso8601(ReadWallClock()), "").substr(0, 17);
  for (int suffix = 1;; ++suffix) {
    const std::string name = "report-" + moment + (suffix == 1 ? "" : "-" + std::to_string(suffix)) + ".doc";
    if (!NameTaken(name)) return name;
  }
}

bool FileHolds(const std::string& name, const std::string& bytes) {
  std::string held;
  return ReadWholeFile(Utf8FromCp866(name), held) && held == bytes;
}

}  // namespace

void WriteSubjectOutputs(const RunState& state, const SubjectFiles& files) {
  const ReportText report = ComposeReport(state, files.library);
  SubjectResult row = SubjectResultOf(state, true, state.SubjectFinished);
  if (!files.start_known) row.started.reset();

  UnitOfOutputs unit(files.report_awaits_name);
  // In the order they are written; one line per output.
  unit.Append(files.summary, SummaryRecord(state));
  unit.Append(files.results, CsvRecord(ResultsFields(row)), ResultsColumns());
  if (const std::string trials = TrialsRecords(row); !files.trials.empty() && !trials.empty()) {
    unit.Append(files.trials, trials, TrialsColumns());
  }
  unit.Add({Kind::Report, files.report, "", "", 0, 0, report.bytes});
  if (!files.html_directory.empty()) {
    HtmlReport html = HtmlReportFromRun(state, report.paragraphs);
    if (!files.start_known) html.started.clear();
    html.from_paper = files.from_paper;
    const std::string stem = files.html_stem.empty() ? ReportFileStem(html.started, html.name) : files.html_stem;
    unit.Add({Kind::NewFile, files.html_directory, stem, "", 0, 0, HtmlReportDocument(html)});
  }
  unit.Write(files.journal);
  if (!files.report_awaits_name) CloseSubjectJournal(files.journal);
}

void CloseSubjectJournal(const std::string& journal) { RemoveFile(Utf8FromCp866(journal)); }

void CompleteSubjectJournal(const std::string& journal_name, FolderRecovery& recovery) {
  std::string bytes;
  if (!ReadWholeFile(Utf8FromCp866(journal_name), bytes)) return;
  const std::optional<SubjectJournal> journal = ParseJournal(bytes);
  if (!journal) FatalIoError(kIoReadError, journal_name);
  recovery.journal_found = true;

  // What is there already, each appended file opened (and locked) to see.
  const std::vector<JournalOutput>& outputs = journal->outputs;
  std::list<TextFile> files;
  std::vector<AppendStart> starts(outputs.size());
  std::vector<bool> present(outputs.size());
  for (std::size_t k = 0; k < outputs.size(); ++k) {
    const JournalOutput& output = outputs[k];
    switch (output.kind) {
      case Kind::AppendText:
      case Kind::AppendTable: {
        TextFile& file = files.emplace_back();
        starts[k] = OpenAppended(output, file);
        present[k] = TextBytesAt(file, output.offset, output.bytes.size()) == output.bytes;
        break;
      }
      case Kind::Report: present[k] = FileHolds(output.name, output.bytes); break;
      case Kind::NewFile: present[k] = HtmlDocumentPresent(output.bytes, output.name, output.stem); break;
    }
  }

  // A report that is not there while a later output is was written, then
  // renamed by the operator.
  std::vector<bool> named_since(outputs.size());
  for (std::size_t k = 0; k < outputs.size(); ++k) {
    for (std::size_t later = k + 1; later < outputs.size(); ++later) {
      named_since[k] = named_since[k] || (outputs[k].kind == Kind::Report && !present[k] && present[later]);
    }
  }

  auto file = files.begin();
  for (std::size_t k = 0; k < outputs.size(); ++k) {
    const JournalOutput& output = outputs[k];
    const bool appended = output.kind == Kind::AppendText || output.kind == Kind::AppendTable;
    TextFile* open = appended ? &*file++ : nullptr;
    if (named_since[k]) continue;
    if (present[k]) {
      if (open) TextClose(*open);
      // Written, and never named: kept apart from the next subject's report.
      if (output.kind == Kind::Report && journal->report_awaits_name) {
        TextFile report;
        TextAssign(report, output.name);
        TextRename(report, FreeReportName());
        recovery.reports_kept_apart.push_back(report.name);
      }
      continue;
    }
    ++recovery.outputs_written;
    switch (output.kind) {
      case Kind::AppendText:
      case Kind::AppendTable:
        // Behind what the file now ends with, by the same rules as ever.
        AppendWhole(*open, starts[k].prefix + std::string(output.Own()));
        break;
      case Kind::Report:
        // Nobody named it: it goes where no other report is replaced.
        if (journal->report_awaits_name) {
          const std::string name = FreeReportName();
          WriteReportFile(name, output.bytes);
          recovery.reports_kept_apart.push_back(name);
        } else {
          WriteReportFile(output.name, output.bytes);
        }
        break;
      case Kind::NewFile: WriteHtmlDocument(output.bytes, output.name, output.stem); break;
    }
  }
  CloseSubjectJournal(journal_name);
}

FolderRecovery RecoverWorkingFolder(const std::string& journal) {
  FolderRecovery recovery;
  recovery.temporaries_removed = RemoveLeftoverAsides(".") + RemoveLeftoverAsides(kReportsDirectory);
  CompleteSubjectJournal(journal, recovery);
  return recovery;
}

std::vector<OutputProblem> FindOutputProblems(const SubjectFiles& files) {
  std::vector<OutputProblem> problems;
  const auto probe = [&](const std::string& name, int error_number) {
    if (error_number != kIoOk) problems.push_back({name, error_number});
  };
  probe(files.summary, ProbeOutput(files.summary, true));
  probe(files.results, ProbeOutput(files.results, true));
  if (!files.trials.empty()) probe(files.trials, ProbeOutput(files.trials, true));
  probe(files.report, ProbeOutput(files.report, false));
  // svod.doc only a link to report.doc: the new report would take every record.
  if (ReplacingLoses(files.report, files.summary)) probe(files.report, kIoAccessDenied);
  if (!files.html_directory.empty()) probe(Cp866FromUtf8(files.html_directory), ProbeDirectory(files.html_directory));
  probe(files.journal, ProbeOutput(files.journal, false));
  return problems;
}

void CheckSubjectOutputs(const SubjectFiles& files) {
  // A table that is not this program's is refused with its own reason.
  CheckResultsFile(files.results);
  if (!files.trials.empty()) CheckTableFile(files.trials, TrialsColumns());
  const std::vector<OutputProblem> problems = FindOutputProblems(files);
  if (!problems.empty()) FatalIoError(problems.front().error_number, problems.front().file);
}

}  // namespace veld
