// Whole runs through veldoransk-replay against what the folder may hold
// besides plain data files: a second program, a file-size limit, FIFOs,
// devices and huge files in place of data files, links between the output
// files. Each ends with a clear exit code and message, or runs normally,
// and no byte collected before is lost.
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "platform/files/files.h"
#include "platform/pc/cp866.h"
#include "support/replay_harness.h"

namespace veld {

namespace fs = std::filesystem;

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif

const std::string kEarlier = Cp866FromUtf8(" Фамилия      : Ранее\r\n") + "...\r\n\r\n";

// One subject, every answer at position 1, and the end of the work.
std::string OneSubject() {
  std::string script = ScriptToFirstItem({"Петров", "1970", "сред", "м", "01/02/26"});
  for (int item = 1; item <= 24; ++item) script += "key Enter\n";
  return script + "key n\n";
}

const std::string kRecord = Cp866FromUtf8(
    " Фамилия      : Петров\r\n"
    "Линия Е= 24  Линия И= 0  Линия М= 0  Тип OD= 24  Тип ED= 0  Тип NP= 0\r\n"
    "E\"=24  E=0  e=0  I\"=0  I=0  i=0  M\"=0  M=0  k=0\r\n"
    "\r\n");

class Faults : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteFixtureDataSet(dir.path());
    WriteFile(dir / "svod.doc", kEarlier);
  }
  // Runs the one subject; a program that hangs is stopped and fails.
  ReplayResult Run(const std::string& limits = "") {
    return RunReplay(dir.path(), OneSubject(), {}, {}, limits + " timeout 60");
  }
  bool IsReport(const fs::path& path) const {
    const std::string report = ReadFile(path);
    return report.rfind(Cp866FromUtf8("**** Результаты тестирования"), 0) == 0 &&
           report.find(Cp866FromUtf8(" Фамилия      : Петров\r\n")) != std::string::npos &&
           report.ends_with("*******************\r\n");
  }
  TempDir dir;
};

// Two programs in one folder would mix their subjects' records and
// reports: while one runs, another is refused before it touches a file.
TEST_F(Faults, ASecondProgramInTheFolderIsRefused) {
  {
    ScopedChdir inside(dir.path());
    const FileHandle first_program = LockWorkingFolder();
    const ReplayResult second = Run();
    EXPECT_EQ(second.exit_code, kIoAccessDenied);
    EXPECT_NE(second.stderr_text.find("В этой папке уже работает программа"), std::string::npos) << second.stderr_text;
    EXPECT_EQ(ReadFile(dir / "svod.doc"), kEarlier);
    EXPECT_FALSE(fs::exists(dir / "report.doc"));
  }
  // The first one gone, the folder is free again.
  const ReplayResult later = Run();
  EXPECT_EQ(later.exit_code, 0) << later.stderr_text;
  EXPECT_EQ(ReadFile(dir / "svod.doc"), kEarlier + kRecord);
}

// The write that crosses the file-size limit fails like a full disk: exit
// 101 with its message, and svod.doc without any part of the record. The
// subject's journal, the largest of its files, goes first: under a tight
// limit nothing of the subject is written; under a looser one the record
// fails, and the journal keeps the subject until a start without the
// limit writes all of it.
TEST_F(Faults, AFileSizeLimitEndsWithTheWriteErrorAndNoHalfRecord) {
  WriteFile(dir / "svod.doc", kEarlier + std::string(1000 - kEarlier.size(), 'x'));
  const std::string before = ReadFile(dir / "svod.doc");
  const ReplayResult tight = Run("ulimit -f 1;");  // 1,024 bytes
  EXPECT_EQ(tight.exit_code, kIoWriteError);
  EXPECT_NE(tight.stderr_text.find("Ошибка ввода-вывода 101 (ошибка записи): subject.veld-journal"), std::string::npos)
      << tight.stderr_text;
  EXPECT_EQ(ReadFile(dir / "svod.doc"), before);
  EXPECT_FALSE(fs::exists(dir / "report.doc"));
  EXPECT_FALSE(fs::exists(dir / "subject.veld-journal"));

  constexpr std::size_t kLooseLimit = 1024 * 1024;
  WriteFile(dir / "svod.doc", kEarlier + std::string(kLooseLimit - 60 - kEarlier.size(), 'x') + "\r\n");
  const std::string big = ReadFile(dir / "svod.doc");
  const ReplayResult loose = Run("ulimit -f 1024;");
  EXPECT_EQ(loose.exit_code, kIoWriteError);
  EXPECT_NE(loose.stderr_text.find("Ошибка ввода-вывода 101 (ошибка записи): svod.doc"), std::string::npos)
      << loose.stderr_text;
  EXPECT_EQ(ReadFile(dir / "svod.doc"), big);
  EXPECT_TRUE(fs::exists(dir / "subject.veld-journal"));
  EXPECT_TRUE(!fs::exists(dir / "results.csv") || fs::file_size(dir / "results.csv") == 0);

  const ReplayResult next = Run();
  EXPECT_EQ(next.exit_code, 0) << next.stderr_text;
  EXPECT_EQ(ReadFile(dir / "svod.doc"), big + kRecord + kRecord);
  EXPECT_FALSE(fs::exists(dir / "subject.veld-journal"));
  // The report nobody named is kept apart, and the operator is told.
  EXPECT_NE(next.stderr_text.find("Прошлая работа программы была прервана"), std::string::npos) << next.stderr_text;
  const std::size_t named = next.stderr_text.find("report-");
  ASSERT_NE(named, std::string::npos) << next.stderr_text;
  const std::string kept_apart = next.stderr_text.substr(named, next.stderr_text.find(',', named) - named);
  EXPECT_TRUE(IsReport(dir / kept_apart)) << kept_apart;
  EXPECT_TRUE(IsReport(dir / "report.doc"));
}

// What is not a regular file is refused with error 5 and its name, at
// once: a FIFO would block the program for ever, a device would be read
// for ever or fill the memory.
TEST_F(Faults, AFileThatIsNotARegularFileIsRefusedWithItsName) {
  const struct {
    const char* file;
    const char* replacement;  // "fifo", "dir", or a device to link to
    bool record_written;      // svod.doc is written with the subject's other outputs only
  } cases[] = {
      {"question.dat", "fifo", false},     {"answer.dat", "dir", false},    {"pic1.img", "fifo", false},
      {"veldmus.dat", "/dev/zero", false}, {"interpre.doc", "fifo", false}, {"svod.doc", "/dev/full", false},
      {"svod.doc", "fifo", false},         {"report.doc", "fifo", false},   {"report.doc", "/dev/null", true},
  };
  for (const auto& c : cases) {
    const std::string what = std::string(c.file) + " as " + c.replacement;
    SCOPED_TRACE(what);
    TempDir case_dir;
    WriteFixtureDataSet(case_dir.path());
    WriteFile(case_dir / "svod.doc", kEarlier);
    const fs::path target = case_dir / c.file;
    fs::remove(target);
    if (std::string(c.replacement) == "fifo") {
      ASSERT_EQ(::mkfifo(target.c_str(), 0644), 0);
    } else if (std::string(c.replacement) == "dir") {
      fs::create_directory(target);
    } else {
      fs::create_symlink(c.replacement, target);
    }
    const ReplayResult result = RunReplay(case_dir.path(), OneSubject(), {}, {}, "timeout 60");
    if (std::string(c.file) == "report.doc" && std::string(c.replacement) != "fifo") {
      // A link named report.doc is replaced by the report, never followed.
      EXPECT_EQ(result.exit_code, 0) << result.stderr_text;
      EXPECT_FALSE(fs::is_symlink(target));
      EXPECT_EQ(ReadFile(case_dir / "svod.doc"), kEarlier + kRecord);
      continue;
    }
    EXPECT_EQ(result.exit_code, kIoAccessDenied) << result.stderr_text;
    EXPECT_NE(result.stderr_text.find(std::string("Ошибка ввода-вывода 5 (доступ запрещён): ") + c.file),
              std::string::npos)
        << result.stderr_text;
    if (std::string(c.file) != "svod.doc") {
      EXPECT_EQ(ReadFile(case_dir / "svod.doc"), c.record_written ? kEarlier + kRecord : kEarlier);
    }
  }
}

// Huge files are read within the file formats' limits: svod.doc only at
// its end, an item file a piece at a time. Outside the sanitizer build the
// program gets far less memory than the files hold.
TEST_F(Faults, HugeFilesNeedNoMoreMemoryThanALine) {
  const std::string limits = kAddressSanitizer ? "" : "ulimit -v 262144;";  // 256 MB
  // 8 GB of svod.doc, nearly all of it a hole: the record goes at its end.
  constexpr std::uint64_t kHugeSummary = 8ull << 30;
  ASSERT_EQ(::truncate((dir / "svod.doc").c_str(), static_cast<off_t>(kHugeSummary)), 0);
  // 512 MB of zero bytes as question.dat: one line, cut to 255 bytes. The
  // sanitizer build, slow at hashing the item files for results.csv and
  // given no memory limit, gets 32 MB.
  fs::remove(dir / "question.dat");
  WriteFile(dir / "question.dat", "");
  ASSERT_EQ(::truncate((dir / "question.dat").c_str(), (kAddressSanitizer ? 32 : 512) << 20), 0);

  const ReplayResult result = Run(limits);
  EXPECT_EQ(result.exit_code, 0) << result.stderr_text;
  // The hole reads as NUL bytes, a last line left open: it is ended first.
  EXPECT_EQ(fs::file_size(dir / "svod.doc"), kHugeSummary + 2 + kRecord.size());
  const int fd = ::open((dir / "svod.doc").c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  std::string head(kEarlier.size(), '\0');
  std::string tail(2 + kRecord.size(), '\0');
  EXPECT_EQ(::pread(fd, head.data(), head.size(), 0), static_cast<ssize_t>(head.size()));
  EXPECT_EQ(::pread(fd, tail.data(), tail.size(), static_cast<off_t>(kHugeSummary)), static_cast<ssize_t>(tail.size()));
  ::close(fd);
  EXPECT_EQ(head, kEarlier);
  EXPECT_EQ(tail, "\r\n" + kRecord);
}

// A link named report.doc that points at svod.doc, symbolic or hard: the
// report replaces the link, and every record stays.
TEST_F(Faults, AReportLinkedToTheSummaryLeavesTheSummaryWhole) {
  for (const bool symbolic : {true, false}) {
    SCOPED_TRACE(symbolic ? "symbolic link" : "hard link");
    fs::remove(dir / "report.doc");
    WriteFile(dir / "svod.doc", kEarlier);
    if (symbolic) {
      fs::create_symlink("svod.doc", dir / "report.doc");
    } else {
      fs::create_hard_link(dir / "svod.doc", dir / "report.doc");
    }
    const ReplayResult result = Run();
    EXPECT_EQ(result.exit_code, 0) << result.stderr_text;
    EXPECT_EQ(ReadFile(dir / "svod.doc"), kEarlier + kRecord);
    EXPECT_FALSE(fs::is_symlink(dir / "report.doc"));
    EXPECT_FALSE(fs::equivalent(dir / "report.doc", dir / "svod.doc"));
    EXPECT_TRUE(IsReport(dir / "report.doc"));
    EXPECT_FALSE(fs::exists(dir / "report.doc.veld-tmp")) << "the temporary file is gone";
  }
}

// svod.doc as a link to report.doc: the records live in report.doc's file,
// which a new report must not replace; that is found before the subject.
TEST_F(Faults, ASummaryThatIsALinkToTheReportIsNotReplaced) {
  fs::remove(dir / "svod.doc");
  WriteFile(dir / "report.doc", kEarlier);
  fs::create_symlink("report.doc", dir / "svod.doc");
  const ReplayResult result = Run();
  EXPECT_EQ(result.exit_code, kIoAccessDenied);
  EXPECT_NE(result.stderr_text.find("report.doc"), std::string::npos) << result.stderr_text;
  EXPECT_EQ(ReadFile(dir / "report.doc"), kEarlier);
}

// A read-only report.doc is refused before the subject starts: nothing of
// the subject is written, the old report kept.
TEST_F(Faults, AReadOnlyReportIsRefusedAndKept) {
  if (::geteuid() == 0) GTEST_SKIP() << "root may write any file; the fault matrix drops its rights for this";
  WriteFile(dir / "report.doc", "earlier report\r\n");
  ASSERT_EQ(::chmod((dir / "report.doc").c_str(), 0444), 0);
  const ReplayResult result = Run();
  EXPECT_EQ(result.exit_code, kIoAccessDenied);
  EXPECT_EQ(ReadFile(dir / "report.doc"), "earlier report\r\n");
  EXPECT_EQ(ReadFile(dir / "svod.doc"), kEarlier);
}

}  // namespace

}  // namespace veld
