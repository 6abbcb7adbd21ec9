#include "output/summary.h"

#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "output/report.h"
#include "platform/files/files.h"
#include "platform/pc/cp866.h"
#include "support/open_files.h"
#include "support/scratch_directory.h"

namespace veld {

namespace {

// The subject of the worked example: counts t 2, E 4, e 2, s 3, I 3, i 3,
// w 2, M 3, m 2.
RunState ExampleSubject() {
  RunState state;
  state.Subject.Name = Cp866FromUtf8("Испытуемый");
  const int counts[] = {2, 4, 2, 3, 3, 3, 2, 3, 2};
  for (int f = 1; f <= 9; ++f) state.Counts[f] = static_cast<std::uint8_t>(counts[f - 1]);
  const int totals[] = {8, 9, 7, 7, 10, 7};
  for (int t = 1; t <= 6; ++t) state.Totals[t] = static_cast<std::uint8_t>(totals[t - 1]);
  return state;
}

const std::string kExampleRecord = Cp866FromUtf8(
    " Фамилия      : Испытуемый\r\n"
    "Линия Е= 8  Линия И= 9  Линия М= 7  Тип OD= 7  Тип ED= 10  Тип NP= 7\r\n"
    "E\"=2  E=4  e=2  I\"=3  I=3  i=3  M\"=2  M=3  k=2\r\n"
    "\r\n");

TEST(WriteSummary, CreatesTheFileWithOneRecordByteForByte) {
  ScratchDirectory dir;
  RunState state = ExampleSubject();
  const long open_before = OpenDescriptorCount();
  WriteSummary(state);
  EXPECT_EQ(OpenDescriptorCount(), open_before) << "svod.doc is closed";
  const std::string bytes = ReadBytes("svod.doc");
  EXPECT_EQ(bytes.size(), 148u);
  EXPECT_EQ(bytes, kExampleRecord);
  // The line letters are Cyrillic (Е И М), the type letters Latin.
  EXPECT_EQ(bytes.substr(28, 9), "\x8B\xA8\xAD\xA8\xEF \x85= ");
  EXPECT_EQ(static_cast<std::uint8_t>(bytes[46]), 0x88);
  EXPECT_EQ(static_cast<std::uint8_t>(bytes[58]), 0x8C);
  EXPECT_NE(bytes.find("OD= 7  \x92\xA8\xAF ED= 10  \x92\xA8\xAF NP= 7\r\n"), std::string::npos);
}

// A last line left open (a record cut by a power cut, a tail of NUL bytes)
// is kept and ended, so that the record starts on a line of its own where
// every reader finds it.
TEST(WriteSummary, AppendsAfterWhatIsThereCuttingATextEndMarkNearTheEnd) {
  const std::string long_tail(200, 'x');
  struct Case {
    const char* what;
    std::string before;
    std::string kept;
  } cases[] = {
      {"no Ctrl-Z", "old record\r\n", "old record\r\n"},
      {"no line end at the end", "old", "old\r\n"},
      {"a record cut short", "old\r\n \x94\xA0\xAC", "old\r\n \x94\xA0\xAC\r\n"},
      {"a tail of NUL bytes", "old\r\n" + std::string(9, '\0'), "old\r\n" + std::string(9, '\0') + "\r\n"},
      {"a line end of LF alone", "old\n", "old\n"},
      {"ending with Ctrl-Z", "old record\r\n\x1A", "old record\r\n"},
      {"Ctrl-Z further inside", "old\r\n\x1Arest\r\n\x1Amore", "old\r\n"},
      {"Ctrl-Z before the last 128 bytes", "a\x1A" + long_tail, "a\x1A" + long_tail + "\r\n"},
      {"empty file", "", ""},
  };
  for (const Case& c : cases) {
    ScratchDirectory dir;
    WriteBytes("svod.doc", c.before);
    RunState state = ExampleSubject();
    WriteSummary(state);
    EXPECT_EQ(ReadBytes("svod.doc"), c.kept + kExampleRecord) << c.what;
  }
}

TEST(WriteSummary, RecordsFollowOneAnother) {
  ScratchDirectory dir;
  RunState state = ExampleSubject();
  WriteSummary(state);
  state.Subject.Name = "";
  state.Counts[kMSmall] = 12;
  WriteSummary(state);
  const std::string second = Cp866FromUtf8(
      " Фамилия      : \r\n"
      "Линия Е= 8  Линия И= 9  Линия М= 7  Тип OD= 7  Тип ED= 10  Тип NP= 7\r\n"
      "E\"=2  E=4  e=2  I\"=3  I=3  i=3  M\"=2  M=3  k=12\r\n"
      "\r\n");
  EXPECT_EQ(ReadBytes("svod.doc"), kExampleRecord + second);
}

// An existing svod.doc that cannot be read is never taken for an absent
// one: the program ends with the error, and the file is not created anew.
TEST(WriteSummary, AnUnreadableExistingFileEndsTheProgramAndStaysAsItWas) {
  ScratchDirectory dir;
  std::filesystem::create_directory("svod.doc");
  WriteBytes("svod.doc/keep", "records");
  RunState state = ExampleSubject();
  EXPECT_EQ(ExitCodeOf([&] { WriteSummary(state); }), kIoAccessDenied);
  EXPECT_TRUE(std::filesystem::is_directory("svod.doc"));
  EXPECT_EQ(ReadBytes("svod.doc/keep"), "records");
}

// A file that may be written but not read: taking it for absent would
// create it anew and lose every record. The test drops root's rights in a
// child process, since root reads any file.
TEST(WriteSummary, AFileThatCannotBeReadIsNeverTruncated) {
  ScratchDirectory dir;
  WriteBytes("svod.doc", kExampleRecord);
  ASSERT_EQ(::chmod(".", 0755), 0);
  ASSERT_EQ(::chmod("svod.doc", 0222), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(99);
    RunState state = ExampleSubject();
    ::_exit(ExitCodeOf([&] { WriteSummary(state); }).value_or(-1));
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), kIoAccessDenied);
  ::chmod("svod.doc", 0644);
  EXPECT_EQ(ReadBytes("svod.doc"), kExampleRecord);
}

// The record is on the disk, whole, before the report is begun: a report
// that fails does not take the record with it.
TEST(WriteSummary, TheRecordIsCompleteWhenTheReportFails) {
  ScratchDirectory dir;
  WriteBytes("report.doc", "previous report\r\n");
  RunState state = ExampleSubject();
  // interpre.doc is missing.
  const std::optional<int> code = ExitCodeOf([&] {
    WriteSummary(state);
    WriteReport(state);
  });
  EXPECT_EQ(code, kIoFileNotFound);
  EXPECT_EQ(ReadBytes("svod.doc"), kExampleRecord);
  EXPECT_EQ(ReadBytes("report.doc"), "previous report\r\n");
}

// Programs appending to one svod.doc at once (two started in one folder, or
// a folder shared over the network) keep every record whole and lose none,
// also when the file does not exist yet and all of them create it.
TEST(WriteSummary, ManyWritersAtOnceKeepEveryRecordWhole) {
  constexpr int kWriters = 4;
  constexpr int kRecordsEach = 250;
  ScratchDirectory dir;
  std::vector<pid_t> children;
  for (int writer = 0; writer < kWriters; ++writer) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      RunState state = ExampleSubject();
      for (int i = 0; i < kRecordsEach; ++i) {
        state.Subject.Name = "writer" + std::to_string(writer) + "-" + std::to_string(1000 + i);
        if (ExitCodeOf([&] { WriteSummary(state); })) ::_exit(1);
      }
      ::_exit(0);
    }
    children.push_back(child);
  }
  for (const pid_t child : children) {
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a writer failed";
  }
  // Every record is the example's with a name of 12 characters, so the file
  // is a run of equal-sized records, each writer's in its own order.
  const std::string bytes = ReadBytes("svod.doc");
  const std::string tail = kExampleRecord.substr(kExampleRecord.find("\r\n"));
  const std::size_t record_size = 16 + 12 + tail.size();
  ASSERT_EQ(bytes.size(), record_size * kWriters * kRecordsEach) << "records were lost or spliced";
  std::vector<int> next(kWriters, 1000);
  for (std::size_t at = 0; at < bytes.size(); at += record_size) {
    const std::string record = bytes.substr(at, record_size);
    ASSERT_EQ(record.substr(0, 22), Cp866FromUtf8(" Фамилия      : writer")) << "record at " << at;
    ASSERT_EQ(record.substr(28), tail) << "record at " << at;
    const int writer = record[22] - '0';
    ASSERT_TRUE(writer >= 0 && writer < kWriters) << "record at " << at;
    EXPECT_EQ(record.substr(24, 4), std::to_string(next[writer]++)) << "record at " << at;
  }
}

}  // namespace

}  // namespace veld
