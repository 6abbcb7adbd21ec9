/*
 * Writes the files of one finished subject, then plays through a stop after each write and checks
 * that start-up completes the set from the journal. WriteOnce keeps the bytes of an undisturbed
 * run; the recovery tests lay out a part of them together with the journal, call
 * RecoverWorkingFolder and compare the folder with that run. The other tests cover the journal's
 * own format, a damaged journal, and the check of the outputs before a subject starts. The file
 * names are relative, so tests that touch the disk first enter a ScratchDirectory.
 */
#include "output/subject_outputs.h"

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "output/subject_journal.h"
#include "platform/files/files.h"
#include "platform/pc/cp866.h"
#include "scoring/interpretation.h"
#include "scoring/tally.h"
#include "support/scratch_directory.h"

namespace veld {

namespace {

namespace fs = std::filesystem;

// Stands in svod.doc before the subject's record is added. Its length marks where that record
// begins, which is how a later test cuts the record out.
const std::string kEarlier = Cp866FromUtf8(" Фамилия      : Ранее\r\n...\r\n\r\n");

RunState FinishedSubject() {
  RunState state;
  state.Subject = {Cp866FromUtf8("Петров"), "1970", Cp866FromUtf8("высшее"), Cp866FromUtf8("м"), "01.02.2024"};
  // The nine codes in turn, twice, and then the first six again make 24 answers, so no factor is
  // left without one.
  const std::string codes = "tEesIiwMmtEesIiwMmtEesIi";
  for (std::size_t k = 1; k <= codes.size(); ++k) state.Protocol[k] = static_cast<ResponseCode>(codes[k - 1]);
  state.AnsweredItems = static_cast<std::uint8_t>(kPictureCount);
  state.RunId = "0123456789abcdef0123456789abcdef";
  state.SubjectNumber = 3;
  state.SubjectStarted = {1766494205000, 180};
  state.SubjectFinished = {1766494805000, 180};
  // The scores come from the program's own scoring code, run in this order, and are not typed in.
  TallyFactors(state);
  ChooseInterpretations(state);
  return state;
}

std::vector<std::string> HtmlReports() {
  std::vector<std::string> names;
  // directory_iterator throws on a folder that does not exist, so a missing folder is answered
  // with an empty list.
  if (!fs::is_directory("reports")) return names;
  for (const auto& entry : fs::directory_iterator("reports")) names.push_back(entry.path().filename().string());
  return names;
}

std::vector<std::string> ReportsKeptApart() {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(".")) {
    const std::string name = entry.path().filename().string();
    // regex_match takes the whole name: report-2026-12-23_100005.doc and
    // report-2026-12-23_100005-2.doc match, plain report.doc does not.
    if (std::regex_match(name, std::regex(R"(report-\d{4}-\d\d-\d\d_\d{6}(-\d+)?\.doc)"))) names.push_back(name);
  }
  return names;
}

// The files of one finished subject, as the unit writes them.
struct Written {
  std::string summary, results, trials, report, html_name, html, journal;
};

// Must run in a scratch directory with no reports yet. The journal can be read afterwards because
// WriteSubjectOutputs leaves it in place until the report is named.
Written WriteOnce() {
  WriteBytes("svod.doc", kEarlier);
  WriteSubjectOutputs(FinishedSubject());
  Written written{
      ReadBytes("svod.doc"),         ReadBytes("results.csv"), ReadBytes("trials.csv"), ReadBytes("report.doc"), "", "",
      ReadBytes(kSubjectJournalName)};
  const std::vector<std::string> html = HtmlReports();
  // An ASSERT would need a function that returns nothing, so the count is only expected and the
  // access to front() is guarded separately.
  EXPECT_EQ(html.size(), 1u);
  if (!html.empty()) {
    written.html_name = html.front();
    written.html = ReadBytes(fs::path("reports") / html.front());
  }
  return written;
}

}  // namespace

TEST(SubjectJournal, ReadsBackWhatItWroteAndNothingDamaged) {
  SubjectJournal journal;
  journal.report_awaits_name = false;
  // The first 2 bytes are the line end that joins the row to an open last line; Own() leaves them
  // out. The blank lines at the end of the row must survive, so the journal cannot trim its
  // entries.
  journal.outputs.push_back({JournalOutput::Kind::AppendTable, "t.csv", "", "a;b\r\n", 1234, 2, "\r\nrow\r\n\n\n"});
  journal.outputs.push_back({JournalOutput::Kind::NewFile, "reports", "2026-12-23_100005_Петров", "", 0, 0, "<html>"});
  const std::string bytes = SerializeJournal(journal);
  const std::optional<SubjectJournal> back = ParseJournal(bytes);
  ASSERT_TRUE(back);
  EXPECT_FALSE(back->report_awaits_name);
  ASSERT_EQ(back->outputs.size(), 2u);
  EXPECT_EQ(back->outputs[0].offset, 1234u);
  EXPECT_EQ(back->outputs[0].Own(), "row\r\n\n\n");
  EXPECT_EQ(back->outputs[0].header, "a;b\r\n");
  EXPECT_EQ(back->outputs[1].stem, "2026-12-23_100005_Петров");
  EXPECT_EQ(back->outputs[1].bytes, "<html>");
  // Cut anywhere, or with a byte changed in its frame, it is no journal.
  for (std::size_t cut = 0; cut < bytes.size(); cut += 7) EXPECT_FALSE(ParseJournal(bytes.substr(0, cut))) << cut;
  // Surplus bytes are refused just as a cut is.
  EXPECT_FALSE(ParseJournal(bytes + "x"));
}

// A kill at any point of a subject's writes, or in the rename box after
// them: start-up writes what is missing, nothing twice, and keeps a report
// nobody named apart from the next subject's.
TEST(SubjectOutputs, StartUpCompletesWhatAStoppedProgramLeft) {
  ScratchDirectory dir;
  fs::copy_file(fs::path(VELD_BINARY_DIR) / "dataset" / "interpre.doc", "interpre.doc");
  const Written all = WriteOnce();
  ASSERT_FALSE(all.journal.empty()) << "the journal stays until the report is named";
  ASSERT_EQ(all.trials.rfind(kUtf8Bom, 0), 0u) << "the item rows are one of the outputs";

  // The flags follow the order of the writes: record, row, item rows, report.doc, HTML report. The
  // last number is what start-up still has to write, 5 minus the files already there: after the
  // row two exist and 3 are due. A renamed report counts as written although report.doc is gone.
  const struct {
    const char* stopped;
    bool summary, results, trials, report, html;  // written before the stop
    bool renamed;                                 // the operator had named the report
    int written_at_start;
  } cases[] = {
      {"after the journal", false, false, false, false, false, false, 5},
      {"after the record", true, false, false, false, false, false, 4},
      {"after the row", true, true, false, false, false, false, 3},
      {"after the item rows", true, true, true, false, false, false, 2},
      {"after report.doc", true, true, true, true, false, false, 1},
      {"in the rename box", true, true, true, true, true, false, 0},
      {"after the rename", true, true, true, true, true, true, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stopped);
    // The cases share one directory, so whatever the previous one left is cleared; remove does not
    // mind a name that is absent.
    for (const char* name : {"svod.doc", "results.csv", "trials.csv", "report.doc", "named.doc"}) fs::remove(name);
    fs::remove_all("reports");
    for (const std::string& name : ReportsKeptApart()) fs::remove(name);
    WriteBytes("svod.doc", c.summary ? all.summary : kEarlier);
    if (c.results) WriteBytes("results.csv", all.results);
    if (c.trials) WriteBytes("trials.csv", all.trials);
    // After the rename the report exists only under the operator's name, and start-up must not
    // make it a second time.
    if (c.report) WriteBytes(c.renamed ? "named.doc" : "report.doc", all.report);
    fs::create_directory("reports");
    if (c.html) WriteBytes(fs::path("reports") / all.html_name, all.html);
    // What a program stopped while writing leaves under temporary names.
    WriteBytes("report.doc.veld-tmp", "half a rep");
    // One leftover lies in the working folder and one in reports, so both places have to be swept;
    // that gives the 2 expected below.
    WriteBytes("reports/x.html.123.veld-tmp", "<ht");
    WriteBytes(kSubjectJournalName, all.journal);

    const FolderRecovery recovery = RecoverWorkingFolder();
    EXPECT_TRUE(recovery.journal_found);
    EXPECT_EQ(recovery.temporaries_removed, 2);
    EXPECT_EQ(recovery.outputs_written, c.written_at_start);
    EXPECT_EQ(ReadBytes("svod.doc"), all.summary);
    EXPECT_EQ(ReadBytes("results.csv"), all.results);
    EXPECT_EQ(ReadBytes("trials.csv"), all.trials);
    // The list holds exactly the one report, which also shows that the temporary file beside it is
    // gone.
    EXPECT_EQ(HtmlReports(), std::vector<std::string>{all.html_name});
    EXPECT_EQ(ReadBytes(fs::path("reports") / all.html_name), all.html);
    // The name report.doc has to be free for the next subject, whether the report had been named
    // or was set aside.
    EXPECT_FALSE(fs::exists("report.doc"));
    EXPECT_FALSE(fs::exists(kSubjectJournalName));
    EXPECT_FALSE(fs::exists("report.doc.veld-tmp"));
    const std::vector<std::string> apart = ReportsKeptApart();
    if (c.renamed) {
      EXPECT_TRUE(apart.empty());
      EXPECT_EQ(ReadBytes("named.doc"), all.report);
    } else {
      ASSERT_EQ(apart.size(), 1u);
      // The name handed to the caller must be that of the file really on the disk.
      EXPECT_EQ(recovery.reports_kept_apart, std::vector<std::string>{apart.front()});
      EXPECT_EQ(ReadBytes(apart.front()), all.report);
    }
  }
}

// Between the kill and the start, the files may have changed: a record is
// appended behind what svod.doc now ends with, never over it.
TEST(SubjectOutputs, ARecordMissingGoesBehindWhatTheFileNowHolds) {
  ScratchDirectory dir;
  fs::copy_file(fs::path(VELD_BINARY_DIR) / "dataset" / "interpre.doc", "interpre.doc");
  const Written all = WriteOnce();
  const std::string own_record = all.summary.substr(kEarlier.size());
  // The file now ends in an open line and is longer than when the journal was written, so the
  // position noted there no longer fits. The record goes to the new end, after a line end that
  // closes the open line.
  WriteBytes("svod.doc", kEarlier + "added by hand");
  WriteBytes(kSubjectJournalName, all.journal);
  RecoverWorkingFolder();
  EXPECT_EQ(ReadBytes("svod.doc"), kEarlier + "added by hand\r\n" + own_record);
}

TEST(SubjectOutputs, ADamagedJournalStopsTheStartWithItsName) {
  ScratchDirectory dir;
  // The first line looks like a journal but the rest does not parse. Starting anyway could lose a
  // subject's files, so the program ends with a read error and keeps the file.
  WriteBytes(kSubjectJournalName, "veldoransk subject journal 1\ngarbage");
  EXPECT_EQ(ExitCodeOf([] { RecoverWorkingFolder(); }), kIoReadError);
  EXPECT_TRUE(fs::exists(kSubjectJournalName)) << "kept for whoever mends it";
}

// Each output is looked at before the subject starts, so that no subject's
// test is wasted on a file that cannot be written.
TEST(SubjectOutputs, EveryOutputIsCheckedBeforeTheSubject) {
  // The lambdas capture nothing, so they convert to plain function pointers; kEarlier is reachable
  // because it lives at namespace scope. In the last case two outputs are the same file, so
  // writing the report would replace the collected records.
  const struct {
    const char* what;
    void (*prepare)();
    const char* file;
  } cases[] = {
      {"reports a plain file", [] { WriteBytes("reports", "x"); }, "reports"},
      {"results.csv a link that leads nowhere", [] { fs::create_symlink("nowhere/results.csv", "results.csv"); },
       "results.csv"},
      {"svod.doc a folder", [] { fs::create_directory("svod.doc"); }, "svod.doc"},
      {"report.doc a folder", [] { fs::create_directory("report.doc"); }, "report.doc"},
      {"svod.doc a link to report.doc",
       [] {
         WriteBytes("report.doc", kEarlier);
         fs::create_symlink("report.doc", "svod.doc");
       },
       "report.doc"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDirectory dir;
    // An empty folder is in order: files that do not exist yet are no problem.
    EXPECT_TRUE(FindOutputProblems().empty());
    c.prepare();
    const std::vector<OutputProblem> problems = FindOutputProblems();
    // Exactly one problem for each case, so the linked pair is reported once, under report.doc.
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems.front().file, c.file);
    EXPECT_EQ(problems.front().error_number, kIoAccessDenied);
    // The check that ends the program must agree with the list and use the same error code.
    EXPECT_EQ(ExitCodeOf([] { CheckSubjectOutputs(); }), kIoAccessDenied);
    for (const auto& entry : fs::directory_iterator(".")) {
      EXPECT_FALSE(IsProgramWorkName(entry.path().filename().string())) << "the probes leave nothing";
    }
  }
}

}  // namespace veld
