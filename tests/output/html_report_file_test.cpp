// The HTML report's file: its own directory, a free name, never replacing a
// file and never leaving half a report.
#include "output/html_report_file.h"

#include <filesystem>
#include <set>
#include <string>
#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/files/files.h"
#include "support/scratch_directory.h"

namespace veld {

namespace {

namespace fs = std::filesystem;

HtmlReport Subject(const std::string& name, const std::string& started) {
  HtmlReport report;
  report.name = name;
  report.started = started;
  return report;
}

// Collects bare file names, hidden ones too, since directory_iterator leaves out just "." and
// "..". A set makes the comparison independent of the order in which the directory is read.
std::set<std::string> Entries(const fs::path& directory) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(directory)) names.insert(entry.path().filename().string());
  return names;
}

TEST(HtmlReportFile, TakesTheNextFreeNameAndReplacesNothing) {
  ScratchDirectory scratch;
  const HtmlReport first = Subject("Иванов", "2026-12-23T10:00:05+03:00");
  EXPECT_EQ(WriteHtmlReport(first), "reports/2026-12-23_100005_Иванов.html");
  EXPECT_EQ(ReadBytes("reports/2026-12-23_100005_Иванов.html"), HtmlReportDocument(first));

  // "-3" is there already, from somewhere else: it stays as it is.
  WriteBytes("reports/2026-12-23_100005_Иванов-3.html", "kept");
  // Name and start time stay the same, so both reports want the same file name. The education
  // differs, so the bytes show which report a file holds.
  HtmlReport second = first;
  second.education = "второй";
  EXPECT_EQ(WriteHtmlReport(second), "reports/2026-12-23_100005_Иванов-2.html");
  // "-2" was taken by the call before and "-3" by the foreign file, so the count goes on to "-4".
  EXPECT_EQ(WriteHtmlReport(second), "reports/2026-12-23_100005_Иванов-4.html");
  EXPECT_EQ(ReadBytes("reports/2026-12-23_100005_Иванов.html"), HtmlReportDocument(first));
  EXPECT_EQ(ReadBytes("reports/2026-12-23_100005_Иванов-2.html"), HtmlReportDocument(second));
  EXPECT_EQ(ReadBytes("reports/2026-12-23_100005_Иванов-3.html"), "kept");

  // No temporary file is left behind.
  EXPECT_EQ(Entries("reports"),
            (std::set<std::string>{"2026-12-23_100005_Иванов.html", "2026-12-23_100005_Иванов-2.html",
                                   "2026-12-23_100005_Иванов-3.html", "2026-12-23_100005_Иванов-4.html"}));
}

TEST(HtmlReportFile, ANameCannotLeaveTheReportsDirectory) {
  ScratchDirectory scratch;
  // Dots and slashes become one underscore each: six from "../../", after the one that separates
  // time and name, make seven.
  EXPECT_EQ(WriteHtmlReport(Subject("../../x", "2026-12-23T10:00:05+03:00")), "reports/2026-12-23_100005_______x.html");
  EXPECT_EQ(Entries("."), (std::set<std::string>{"reports"}));
}

TEST(HtmlReportFile, AReportsDirectoryThatCannotBeUsedEndsTheProgram) {
  {
    ScratchDirectory scratch;
    WriteBytes("reports", "a file in the directory's place");
    // ExitCodeOf hands back the code the program would have ended with, so the test can go on and
    // look at what was left behind.
    EXPECT_EQ(ExitCodeOf([] { WriteHtmlReport(Subject("a", "")); }), kIoAccessDenied);
    EXPECT_EQ(ReadBytes("reports"), "a file in the directory's place");
  }
  if (::geteuid() != 0) {  // root writes into a read-only directory all the same
    ScratchDirectory scratch;
    fs::create_directory("reports");
    // Without the owner's write permission the directory can still be listed and entered, but no
    // entry can be created in it.
    fs::permissions("reports", fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_EQ(ExitCodeOf([] { WriteHtmlReport(Subject("a", "")); }), kIoAccessDenied);
    fs::permissions("reports", fs::perms::owner_all);
    EXPECT_TRUE(fs::is_empty("reports"));
  }
}

}  // namespace

}  // namespace veld
