#pragma once
// The end of a finished subject: its svod.doc record, its results.csv row,
// its report and its HTML report, written as one unit through a journal, by
// the program and by the tool that scores paper protocols alike.
//
// First the journal (subject_journal.h) goes to the disk whole, holding the
// bytes of every output; then the outputs are written; then the journal is
// removed. At start-up, a journal a stopped program left is completed:
// whatever is missing is written, nothing twice.
#include <string>
#include <vector>

#include "model/run_state.h"
#include "output/html_report_file.h"
#include "output/report.h"
#include "output/results_file.h"
#include "output/subject_journal.h"
#include "output/summary.h"
#include "output/trials_file.h"

namespace veld {

// Where a subject's outputs go: names as the file layer takes them (CP866),
// except the HTML report's directory and stem (UTF-8). The program's own
// are the defaults.
struct SubjectFiles {
  std::string summary = kSummaryFileName;
  std::string results = kResultsFileName;
  std::string trials = kTrialsFileName;  // empty: no trials (a paper protocol)
  std::string report = kReportFileName;
  std::string library = kLibraryFileName;
  std::string html_directory = kReportsDirectory;  // empty: no HTML report
  std::string html_stem;                           // empty: from the start and the name
  std::string journal = kSubjectJournalName;
  bool start_known = true;         // false: a paper protocol, which has no start
  bool from_paper = false;         // the HTML report says it was scored from paper
  bool report_awaits_name = true;  // the program's rename box names it afterwards
};

// Writes the finished subject's outputs as one unit. With
// report_awaits_name the journal stays until CloseSubjectJournal, so that a
// report never named is kept apart at the next start; otherwise it is
// removed at once.
void WriteSubjectOutputs(const RunState& state, const SubjectFiles& files = {});
// The report has its name (renamed, or left as it is): the subject is done.
void CloseSubjectJournal(const std::string& journal = kSubjectJournalName);

// What start-up found and did.
struct FolderRecovery {
  int temporaries_removed = 0;
  bool journal_found = false;
  int outputs_written = 0;                      // missing outputs of the journal's subject
  std::vector<std::string> reports_kept_apart;  // report.doc never named, now under these names
};
// Removes the program's temporary files in the working folder and in
// reports/, and completes a journal that a stopped program left.
FolderRecovery RecoverWorkingFolder(const std::string& journal = kSubjectJournalName);
// Completes the journal `journal` if there is one (see above).
void CompleteSubjectJournal(const std::string& journal, FolderRecovery& recovery);

// Before the subject starts: whether every output it will produce can be
// created or written. Each problem names the file and the error number of
// the fatal I/O check; the program ends with the first.
struct OutputProblem {
  std::string file;  // as the file layer names it
  int error_number = 0;
};
std::vector<OutputProblem> FindOutputProblems(const SubjectFiles& files = {});
void CheckSubjectOutputs(const SubjectFiles& files = {});

}  // namespace veld
