/*
 * Runs the text and binary file calls on real files in a temporary directory and compares the
 * bytes left on disk, the lines read and the error numbers. A file variable is first assigned a
 * name, then opened by a reset, rewrite or append, used and closed; the name stays, so it can be
 * opened again without a new assign. Failures come in two forms: the probes return a number, while
 * the other calls end the program, which ExitCodeOf turns into a value to compare. Written text is
 * held back until a flush or close, and several tests read the file in between to check just that.
 */
#include "platform/files/files.h"

#include <csignal>
#include <filesystem>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "platform/pc/cp866.h"
#include "platform/services/exit.h"
#include "support/open_files.h"
#include "support/program_exit.h"
#include "support/replay_harness.h"

namespace veld {

namespace fs = std::filesystem;

namespace {

class FilesTest : public ::testing::Test {
 protected:
  TempDir dir;
  // Lets the tests use bare file names. It must stand after dir, whose path it reads when it is
  // built.
  ScopedChdir chdir{dir.path()};
};

// One file content and the reads it must give; name appears only in failure messages.
struct LineCase {
  const char* name;
  std::string content;
  std::vector<std::string> lines;  // what successive reads give, the last at the end
};

// The seam cases count on 65536-byte pieces. With 65535 letters the CR is the last byte of the
// first piece and its LF the first of the second, yet both end one line. With 65530 letters and CR
// LF the next line starts at offset 65532, so "abcd" and "efghij" come from different pieces.
// Bytes of a line past 255 are dropped, not handed to the next read.
TEST_F(FilesTest, ReadsTextLinesByTheLineRules) {
  const std::string long_line(300, 'x');
  const std::vector<LineCase> cases = {
      {"CR LF ends lines", "abc\r\ndef\r\n", {"abc", "def", "", ""}},
      {"CR alone ends a line", "abc\rdef", {"abc", "def", ""}},
      {"empty lines are lines", "a\r\n\r\nb", {"a", "", "b", ""}},
      {"a long line keeps 255 bytes", long_line + "\r\nnext\r\n", {std::string(255, 'x'), "next", ""}},
      {"Ctrl-Z ends the text",
       "ab\x1A"
       "cd\r\nef\r\n",
       {"ab", "", ""}},
      {"LF alone is a byte of the line", "a\nb\r\n", {"a\nb", ""}},
      {"an empty file gives empty lines", "", {"", ""}},
      {"LF after a CR only once", "a\r\n\nb", {"a", "\nb", ""}},
      // The file is read in pieces of 64 KiB: nothing changes at their seams.
      {"CR LF across a seam", std::string(65535, 'a') + "\r\nb", {std::string(255, 'a'), "b", ""}},
      {"a line over a seam", std::string(65530, 'a') + "\r\nabcdefghij\r\n", {std::string(255, 'a'), "abcdefghij", ""}},
      {"Ctrl-Z in a later piece",
       "x\r\n" + std::string(70000, 'a') +
           "\x1A"
           "b\r\n",
       {"x", std::string(255, 'a'), ""}},
  };
  for (const auto& c : cases) {
    WriteFile("t.txt", c.content);
    TextFile file;
    TextAssign(file, "t.txt");
    TextReset(file);
    for (std::size_t i = 0; i < c.lines.size(); ++i) {
      EXPECT_EQ(TextReadLine(file), c.lines[i]) << c.name << ", read " << i + 1;
    }
    // Checked after the listed reads, the last of which gave an empty line at the end: reading
    // there is no error.
    EXPECT_TRUE(TextEof(file)) << c.name;
    TextClose(file);
  }
}

struct AppendCase {
  const char* name;
  std::string before;
  std::string after;  // once "NEW" has been appended
};

// Only the tail is searched. 200 letters, a mark, "tail" and a second mark make 206 bytes, so the
// search begins at offset 78, and the cut falls at the first mark found, offset 200. In "x", mark,
// 200 letters the search begins at 74, and the mark at offset 1 stays.
TEST_F(FilesTest, AppendCutsAtTheFirstTextEndMarkOfTheLast128Bytes) {
  const std::string body(200, 'a');
  const std::vector<AppendCase> cases = {
      {"no mark", body, body + "NEW"},
      {"mark at the end", body + "\x1A", body + "NEW"},
      {"mark inside the last 128 bytes", body + "\x1A" + "tail\x1A", body + "NEW"},
      {"mark before the last 128 bytes stays", "x\x1A" + body, "x\x1A" + body + "NEW"},
      {"short file with a mark",
       "ab\x1A"
       "c",
       "abNEW"},
      {"empty file", "", "NEW"},
  };
  for (const auto& c : cases) {
    WriteFile("svod.doc", c.before);
    TextFile file;
    TextAssign(file, "svod.doc");
    TextAppend(file);
    TextWrite(file, "NEW");
    TextClose(file);
    EXPECT_EQ(ReadFile("svod.doc"), c.after) << c.name;
  }
}

TEST_F(FilesTest, WritesLinesWithCrLfInOneRequestAtFlush) {
  TextFile file;
  TextAssign(file, "out.doc");
  TextAppend(file);
  TextWriteLine(file, "one");
  TextWriteLine(file);
  TextWrite(file, "two");
  EXPECT_EQ(ReadFile("out.doc"), "") << "nothing written before the flush";
  TextFlush(file);
  EXPECT_EQ(ReadFile("out.doc"), "one\r\n\r\ntwo");
  // The flush left "two" without a line end; an empty line written now adds just CR LF to it. The
  // close then writes it without a flush.
  TextWriteLine(file, "");
  TextClose(file);
  EXPECT_EQ(ReadFile("out.doc"), "one\r\n\r\ntwo\r\n");
}

TEST_F(FilesTest, ProbeTellsAbsenceFromOtherFailures) {
  TextFile file;
  TextAssign(file, "svod.doc");
  EXPECT_EQ(TextProbeReset(file), kIoFileNotFound);
  fs::create_directory("svod.doc");
  // The same variable is probed again without a new assign: a failed probe leaves its name usable.
  EXPECT_EQ(TextProbeReset(file), kIoAccessDenied);
  TextAssign(file, "missing-dir/svod.doc");
  EXPECT_EQ(TextProbeReset(file), kIoPathNotFound);
  WriteFile("present.doc", "x");
  TextAssign(file, "present.doc");
  EXPECT_EQ(TextProbeReset(file), kIoOk);
}

TEST_F(FilesTest, FailuresEndTheProgramWithTheErrorNumber) {
  TextFile file;
  TextAssign(file, "answer.dat");
  EXPECT_EQ(ExitCodeOf([&] { TextReset(file); }), kIoFileNotFound);
  // The failed reset left the file unopened, so reading and writing report that rather than the
  // missing file.
  EXPECT_EQ(ExitCodeOf([&] { TextReadLine(file); }), kIoFileNotOpen);
  EXPECT_EQ(ExitCodeOf([&] { TextWriteLine(file, "x"); }), kIoFileNotOpen);

  TextAssign(file, "no-such-dir/report.doc");
  EXPECT_EQ(ExitCodeOf([&] { TextRewrite(file); }), kIoPathNotFound);
}

TEST_F(FilesTest, RenameNeverReplacesAnExistingFile) {
  WriteFile("report.doc", "new report");
  WriteFile("ivanov.doc", "earlier report");
  TextFile file;
  TextAssign(file, "report.doc");
  EXPECT_EQ(ExitCodeOf([&] { TextRename(file, "ivanov.doc"); }), kIoAccessDenied);
  EXPECT_EQ(ReadFile("ivanov.doc"), "earlier report");
  EXPECT_EQ(ReadFile("report.doc"), "new report");
  // A refused rename must leave the variable's name alone too, or later calls would work on the
  // other file.
  EXPECT_EQ(file.name, "report.doc");

  EXPECT_EQ(ExitCodeOf([&] { TextRename(file, "no-such-dir/x.doc"); }), kIoPathNotFound);
  EXPECT_TRUE(fs::exists("report.doc"));

  // The variable holds its name in CP866, so the Cyrillic name is converted before the call; after
  // success the variable carries the new name.
  TextRename(file, Cp866FromUtf8("петров.doc"));
  EXPECT_FALSE(fs::exists("report.doc"));
  EXPECT_EQ(ReadFile("петров.doc"), "new report") << "names reach the file system as UTF-8";
  EXPECT_EQ(file.name, Cp866FromUtf8("петров.doc"));

  TextAssign(file, "gone.doc");
  EXPECT_EQ(ExitCodeOf([&] { TextRename(file, "other.doc"); }), kIoFileNotFound);
}

TEST_F(FilesTest, BinaryReadsExactlyWhatIsAsked) {
  WriteFile("pic1.img", std::string("\x01\x02\x03", 3));
  BinaryFile file;
  BinaryAssign(file, "pic1.img");
  BinaryReset(file);
  EXPECT_EQ(BinaryFileSize(file), 3u);
  std::uint8_t buffer[4] = {};
  BinaryRead(file, buffer, 2);
  EXPECT_EQ(buffer[1], 2);
  // Two of the three bytes are already read. One is left, and a request for two fails instead of
  // giving a short count.
  EXPECT_EQ(ExitCodeOf([&] { BinaryRead(file, buffer, 2); }), kIoReadError) << "fewer bytes than asked";
  BinaryClose(file);
  BinaryAssign(file, "pic7.img");
  EXPECT_EQ(ExitCodeOf([&] { BinaryReset(file); }), kIoFileNotFound);
}

}  // namespace

namespace {

// A write that the disk cannot take (here: the file size limit, as a full
// disk would) leaves the file as it was before the request, not half written.
TEST_F(FilesTest, AFailedWriteLeavesNoPartOfItsBytes) {
  const std::string before = "earlier record\r\n\r\n";
  WriteFile("svod.doc", before);
  // The size limit holds for a whole process, so it is set in a child and the other tests keep
  // writing freely. The child leaves through _exit, which runs no destructors, so the directory
  // stays for the parent to inspect.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::signal(SIGXFSZ, SIG_IGN);
    // The file has 18 bytes and the limit is 28, so only 10 of the 148 new bytes fit. With SIGXFSZ
    // ignored the write reports an error instead of killing the child.
    const rlimit limit{static_cast<rlim_t>(before.size() + 10), static_cast<rlim_t>(before.size() + 10)};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    TextFile file;
    TextAssign(file, "svod.doc");
    TextAppend(file);
    // The text is only held back here; the failure comes at the flush, inside ExitCodeOf, whose
    // number becomes the child's exit status.
    TextWrite(file, std::string(148, 'r'));
    ::_exit(ExitCodeOf([&] { TextFlush(file); }).value_or(0));
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), kIoWriteError);
  // The bytes that did fit must be gone again as well.
  EXPECT_EQ(ReadFile("svod.doc"), before);
}

}  // namespace

namespace {

// A file variable that goes away without being closed (the program ends at
// Esc or a fatal error) closes its file and writes nothing it held back; a
// report being written leaves the old one as it was.
TEST_F(FilesTest, AFileLeftUnclosedWritesNothingAndKeepsNoDescriptor) {
  WriteFile("svod.doc", "records\r\n");
  WriteFile("report.doc", "earlier report\r\n");
  WriteFile("pic1.img", "abc");
  // Counted before the block opens anything, so that the count after the block must come back to
  // this number.
  const long open_before = OpenDescriptorCount();
  {
    TextFile summary;
    TextAssign(summary, "svod.doc");
    TextAppend(summary);
    TextWriteLine(summary, "half a record");
    TextFile report;
    TextAssign(report, "report.doc");
    TextRewrite(report);
    TextWriteLine(report, "new report");
    TextFile library;
    TextAssign(library, "svod.doc.copy");
    WriteFile("svod.doc.copy", "x\r\n");
    TextReset(library);
    BinaryFile picture;
    BinaryAssign(picture, "pic1.img");
    BinaryReset(picture);
    std::uint8_t bytes[4];
    EXPECT_EQ(ExitCodeOf([&] { BinaryRead(picture, bytes, 4); }), kIoReadError);
    // Shows that the block does hold files open; without it the equal counts afterwards would
    // prove nothing.
    EXPECT_GT(OpenDescriptorCount(), open_before);
  }
  EXPECT_EQ(OpenDescriptorCount(), open_before);
  EXPECT_EQ(ReadFile("svod.doc"), "records\r\n");
  EXPECT_EQ(ReadFile("report.doc"), "earlier report\r\n");
  EXPECT_FALSE(fs::exists("report.doc.veld-tmp"));
}

// The new report takes the old one's place whole, at the close: a link of
// that name is replaced, never written through.
TEST_F(FilesTest, RewriteReplacesTheFileOnlyWhenItIsClosed) {
  WriteFile("svod.doc", "records\r\n");
  // Writing through the link would overwrite svod.doc, which is why its content is checked again
  // after the close.
  fs::create_symlink("svod.doc", "report.doc");
  TextFile report;
  TextAssign(report, "report.doc");
  TextRewrite(report);
  TextWriteLine(report, "new report");
  EXPECT_EQ(ReadFile("report.doc"), "records\r\n") << "the old file until the close";
  TextClose(report);
  EXPECT_FALSE(fs::is_symlink("report.doc"));
  EXPECT_EQ(ReadFile("report.doc"), "new report\r\n");
  EXPECT_EQ(ReadFile("svod.doc"), "records\r\n");
  EXPECT_FALSE(fs::exists("report.doc.veld-tmp"));
  // A file left by a program stopped while writing is taken over.
  WriteFile("report.doc.veld-tmp", "half");
  // The leftover "half" must not reach the report: nothing is written, so the closed file is
  // empty.
  TextRewrite(report);
  TextClose(report);
  EXPECT_EQ(ReadFile("report.doc"), "");
  EXPECT_FALSE(fs::exists("report.doc.veld-tmp"));
}

// Appending reports where its text begins, for a file that needs a heading
// when it is new.
TEST_F(FilesTest, AppendTellsWhereTheAppendedTextBegins) {
  TextFile file;
  TextAssign(file, "results.csv");
  EXPECT_EQ(TextAppend(file), 0u) << "created";
  TextWriteLine(file, "heading");
  TextClose(file);
  // "heading" with its CR LF is 9 bytes. Only an offset of 0 means that a heading is still needed.
  EXPECT_EQ(TextAppend(file), 9u);
  TextClose(file);
  WriteFile("results.csv", "row\r\n\x1A");
  // The mark at offset 5, after "row" and CR LF, is cut off first, so the offset is 5 and not the
  // old size of 6.
  EXPECT_EQ(TextAppend(file), 5u) << "after the cut at the text end mark";
  TextClose(file);
}

}  // namespace

}  // namespace veld
