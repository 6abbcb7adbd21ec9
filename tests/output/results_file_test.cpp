// results.csv on the disk: created with its header only when absent, only
// ever appended to, never touched when it is not this program's table, and
// never left with half a row.
#include "output/results_file.h"

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "output/sha256.h"
#include "platform/device/device.h"
#include "platform/files/files.h"
#include "platform/pc/cp866.h"
#include "platform/services/wall_clock.h"
#include "support/fresh_platform.h"
#include "support/scratch_directory.h"

namespace veld {

namespace {

namespace fs = std::filesystem;

// Members are built before the constructor body, so StartHeadless and all later calls already run
// inside the scratch directory, and the relative name kResultsFileName lands there.
class ResultsFile : public ::testing::Test {
 protected:
  ResultsFile() {
    StartHeadless();
    // Expected rows are built by one clock reading and written rows by another. They match only
    // because this clock stands at the same moment for both.
    FixWallClock(ParseIso8601("2026-12-23T10:00:00+03:00"), device::NowMs);
    state.RunId = "0123456789abcdef0123456789abcdef";
    BeginSubjectRecord(state);
    state.SubjectStarted = ReadWallClock();
    state.SubjectUnderway = true;
    state.Subject = {Cp866FromUtf8("Иванов"), "1980", "", Cp866FromUtf8("м"), "23.12.26"};
    // Items count from 1 in both arrays; the times run from 901 to 924, so a shifted column shows
    // up as a wrong number.
    for (int k = 1; k <= 24; ++k) {
      state.Protocol[k] = 'E';
      state.ResponseTimesMs[k] = 900 + k;
    }
    state.AnsweredItems = 24;
    state.Counts[kE] = 24;
    state.Totals[kLineE] = 24;
    state.Totals[kTypeED] = 24;
    state.AccusationSensitivity = 100.0;
    // 5 / 14 * 100 has no finite decimal form, so the row also carries a rounded number (35,714).
    state.GroupConformity = 5.0 / 14.0 * 100.0;
    state.IndependenceIndex = 100.0;
    state.ItemsDigest = "00112233aabbccdd";
  }

  // The expected text comes from the same conversion chain as the written row, so the tests here
  // check placement in the file; the columns themselves are checked in the table tests.
  std::string Row(bool complete) { return CsvRecord(ResultsFields(SubjectResultOf(state, complete, ReadWallClock()))); }

  ScratchDirectory dir;
  RunState state;
};

// Runs `body` in a child process that has dropped root's rights (root reads
// and writes any file); its exit code.
int AsNobody(const std::function<void()>& body) {
  // The child leaves through _exit, which runs no destructors, so the fixture is torn down once,
  // by the parent.
  const pid_t child = ::fork();
  if (child == 0) {
    // The group goes first: after setuid the process would no longer have the right to change it.
    // Exit code 99 marks rights that could not be dropped.
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(99);
    ::_exit(ExitCodeOf(body).value_or(0));
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  // A child ended by a signal gives -1, which no exit status (0 to 255) can equal.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(ResultsFile, CreatedWithItsHeaderThenOnlyAppendedTo) {
  CheckResultsFile();
  EXPECT_FALSE(fs::exists(kResultsFileName)) << "nothing is created before there is a row";
  const std::string first = Row(true);
  WriteResultsRow(state, true);
  EXPECT_FALSE(state.SubjectUnderway);
  // The second subject stops after six answers. The protocol array still holds 24 letters, so the
  // row has to be cut by AnsweredItems, giving "EEEEEE" in column 10.
  ++state.SubjectNumber;
  state.AnsweredItems = 6;
  const std::string second = Row(false);
  WriteResultsRow(state, false);
  const std::string text = ReadBytes(kResultsFileName);
  // The header stands once, in front of the first row; the second write must find the table and
  // add only its row.
  EXPECT_EQ(text, ResultsHeaderLine() + first + second);
  ASSERT_EQ(text.substr(0, 3), "\xEF\xBB\xBF");
  // The three bytes of the byte-order mark are taken off first, or they would become part of the
  // first column name.
  const auto records = ParseCsv(text.substr(3));
  ASSERT_TRUE(records);
  ASSERT_EQ(records->size(), 3u);
  EXPECT_EQ((*records)[1][2], "complete");
  EXPECT_EQ((*records)[2][1], "2");
  EXPECT_EQ((*records)[2][2], "interrupted");
  EXPECT_EQ((*records)[2][10], "EEEEEE");
}

TEST_F(ResultsFile, AnExistingTableKeepsEveryByte) {
  // What goes between depends on how the file ends: nothing after a closed line, a line end after
  // an open one, the whole header when there are no bytes yet. In the LF case, substr(3, size - 5)
  // drops the 3-byte mark and the final CR LF.
  const struct {
    const char* what;
    std::string before;
    std::string between;  // what goes in before the row
  } cases[] = {
      {"rows of an earlier run", ResultsHeaderLine() + "earlier;row\r\n", ""},
      {"an empty file", "", ResultsHeaderLine()},
      {"a last line left open by a hand edit", ResultsHeaderLine() + "edited;row", "\r\n"},
      {"a header without the byte-order mark, LF line ends",
       ResultsHeaderLine().substr(3, ResultsHeaderLine().size() - 5) + "\nrow\n", ""},
      {"a text end mark, which is data here", ResultsHeaderLine() + "x\x1A\r\n", ""},
  };
  for (const auto& c : cases) {
    WriteBytes(kResultsFileName, c.before);
    CheckResultsFile();
    const std::string row = Row(true);
    WriteResultsRow(state, true);
    // Comparing the whole file proves both that the old bytes stay and that nothing but the
    // expected joint is added.
    EXPECT_EQ(ReadBytes(kResultsFileName), c.before + c.between + row) << c.what;
  }
}

TEST_F(ResultsFile, AForeignOrUnusableFileEndsTheRunUntouched) {
  // The foreign table starts with the same byte-order mark, so the mark alone must not make a file
  // pass as ours.
  const std::string foreign = "\xEF\xBB\xBFid;name\r\n1;Петров\r\n";
  WriteBytes(kResultsFileName, foreign);
  EXPECT_EQ(ExitCodeOf([] { CheckResultsFile(); }), kIoAccessDenied);
  // The write makes its own check instead of relying on the earlier one, since the file may be
  // replaced while the subject answers.
  EXPECT_EQ(ExitCodeOf([&] { WriteResultsRow(state, true); }), kIoAccessDenied);
  EXPECT_EQ(ReadBytes(kResultsFileName), foreign);

  fs::remove(kResultsFileName);
  // A folder under the table's name cannot be opened as a file; it has to be refused and left
  // standing.
  fs::create_directory(kResultsFileName);
  EXPECT_EQ(ExitCodeOf([] { CheckResultsFile(); }), kIoAccessDenied);
  EXPECT_EQ(ExitCodeOf([&] { WriteResultsRow(state, true); }), kIoAccessDenied);
  EXPECT_TRUE(fs::is_directory(kResultsFileName));
  fs::remove(kResultsFileName);

  const std::string ours = ResultsHeaderLine() + "earlier;row\r\n";
  WriteBytes(kResultsFileName, ours);
  // Others may enter the scratch directory but not create files in it, so the refusals below come
  // from the file's own mode bits.
  ASSERT_EQ(::chmod(".", 0755), 0);
  ASSERT_EQ(::chmod(kResultsFileName, 0444), 0);
  EXPECT_EQ(AsNobody([] { CheckResultsFile(); }), kIoAccessDenied) << "read-only: found before the subject starts";
  // Write-only is the harder case: an append would be allowed, but the header cannot be read, so
  // nobody can tell whose table it is.
  ASSERT_EQ(::chmod(kResultsFileName, 0222), 0);
  EXPECT_EQ(AsNobody([&] { WriteResultsRow(state, true); }), kIoAccessDenied)
      << "unreadable: never taken for absent and created anew";
  ::chmod(kResultsFileName, 0644);
  EXPECT_EQ(ReadBytes(kResultsFileName), ours);
}

// A disk that cannot take the row (here the file size limit) keeps no part of it.
TEST_F(ResultsFile, AFailedWriteLeavesNoHalfRow) {
  const std::string before = ResultsHeaderLine() + "earlier;row\r\n";
  WriteBytes(kResultsFileName, before);
  // The size limit cannot be raised again by an ordinary process, so it is set in a child and the
  // test process keeps its own.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::signal(SIGXFSZ, SIG_IGN);
    // There is room for 50 bytes beyond the table, less than one row, whose run id alone takes 32.
    // The write therefore gets partly through before it fails, and with SIGXFSZ ignored it returns
    // an error instead of killing the child.
    const rlimit limit{static_cast<rlim_t>(before.size() + 50), static_cast<rlim_t>(before.size() + 50)};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    ::_exit(ExitCodeOf([&] { WriteResultsRow(state, true); }).value_or(0));
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), kIoWriteError);
  // The bytes that did fit must have been cut off again.
  EXPECT_EQ(ReadBytes(kResultsFileName), before);
}

// Only the header and the last byte are read: a table of any size is
// appended to (here a sparse file of 3 GiB).
TEST_F(ResultsFile, ATableOfAnySizeIsAppendedTo) {
  // 3 GiB is 3221225472, above 2147483647, so an offset kept in a signed 32-bit number would fail
  // here.
  const std::uint64_t size = 3ull << 30;
  {
    std::ofstream file(kResultsFileName, std::ios::binary);
    file << ResultsHeaderLine();
  }
  // Growing the file leaves a hole that reads as zero bytes; the CR LF appended next closes the
  // last line, so no extra line end is due before the row.
  fs::resize_file(kResultsFileName, size - 2);
  {
    std::ofstream file(kResultsFileName, std::ios::binary | std::ios::app);
    file << "\r\n";
  }
  CheckResultsFile();
  const std::string row = Row(true);
  WriteResultsRow(state, true);
  ASSERT_EQ(fs::file_size(kResultsFileName), size + row.size());
  std::ifstream file(kResultsFileName, std::ios::binary);
  file.seekg(static_cast<std::streamoff>(size - 2));
  // Two bytes more than the row are read, to see that it follows directly on the old line end.
  std::string tail(row.size() + 2, '\0');
  file.read(tail.data(), static_cast<std::streamsize>(tail.size()));
  EXPECT_EQ(tail, "\r\n" + row);
}

// A row cut inside a quoted field (a power cut) would take every later row
// into that field, in any reader: its quote is closed before the next row.
TEST_F(ResultsFile, ARowCutInsideAQuotedFieldIsClosedBeforeTheNext) {
  // The semicolon and the quotes force the name into a quoted field with doubled quotes inside.
  state.Subject.Name = Cp866FromUtf8("Иванов; \"Иван\"");
  const std::string row = Row(false);
  // The cuts fall right after the opening quote, inside the third letter of the second name (5 of
  // its 8 UTF-8 bytes), and between the final CR and LF, where no quote is open.
  for (const std::size_t cut : {row.find("Иванов"), row.find("Иван\"\"") + 5, row.size() - 1}) {
    SCOPED_TRACE(cut);
    const std::string torn = ResultsHeaderLine() + row.substr(0, cut);
    WriteBytes("results.csv", torn);
    WriteResultsRow(state, false);
    const std::string bytes = ReadBytes("results.csv");
    ASSERT_EQ(bytes.substr(0, torn.size()), torn) << "nothing is taken away";
    std::string error;
    const auto records = ParseCsv(bytes.substr(kUtf8Bom.size()), ';', &error);
    ASSERT_TRUE(records) << error;
    // Header, torn row and new row: the torn one must stay a single record and take in nothing of
    // the next.
    ASSERT_EQ(records->size(), 3u);
    // The finish time is taken from the state after the write, so it is the one the row was made
    // with.
    EXPECT_EQ(records->back(), ResultsFields(SubjectResultOf(state, false, state.SubjectFinished)));
  }
}

TEST(CsvQuoteScan, TheSameHoweverTheTextIsCut) {
  for (const std::string text : {"a;\"b\"\"c\";d\r\n", "a;\"open\r\nstill", "x;\"\"", "x;\"\"\"", "a\"b;\"c"}) {
    CsvQuoteScan whole;
    whole.Feed(text);
    // Pieces of one to three bytes split a doubled quote between two calls, so the scan has to
    // remember across Feed whether the last byte was a quote.
    for (std::size_t piece = 1; piece <= 3; ++piece) {
      CsvQuoteScan cut;
      for (std::size_t at = 0; at < text.size(); at += piece) cut.Feed(text.substr(at, piece));
      EXPECT_EQ(cut.QuoteOpen(), whole.QuoteOpen()) << text << " in pieces of " << piece;
    }
  }
  // The loop only compares two scans with each other; these lines pin the answer itself. A line
  // end inside quotes does not close the field, the next quote does.
  CsvQuoteScan open;
  open.Feed("a;\"b\r\n");
  EXPECT_TRUE(open.QuoteOpen());
  open.Feed("c\"");
  EXPECT_FALSE(open.QuoteOpen());
}

TEST_F(ResultsFile, TheItemsDigestIsOfBothFilesAsTheyAre) {
  // The 0x1A at the end is hashed like any other byte, although it ends a text file elsewhere.
  const std::string questions = Cp866FromUtf8("Ситуация\r\n!\r\n") + "\x1A";
  const std::string answers = Cp866FromUtf8("Ответ\r\n");
  WriteBytes("question.dat", questions);
  WriteBytes("answer.dat", answers);
  // The digest is the first 16 hex digits over the questions followed directly by the answers;
  // swapping the two files would change it.
  EXPECT_EQ(ItemsDigest(), Sha256Hex(questions + answers).substr(0, 16));
  WriteBytes("answer.dat", answers + answers);
  EXPECT_EQ(ItemsDigest(), Sha256Hex(questions + answers + answers).substr(0, 16));
  fs::remove("answer.dat");
  EXPECT_EQ(ExitCodeOf([] { ItemsDigest(); }), kIoFileNotFound);
}

}  // namespace

}  // namespace veld
