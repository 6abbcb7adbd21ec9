// veldoransk-dataset started by a double click: a few findings for a box,
// many in a report for Notepad.
#include "desktop_check.h"

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "support/replay_harness.h"

namespace veld {
namespace {

namespace fs = std::filesystem;

// Milliseconds since 1970 in UTC and the offset from UTC in minutes. The instant is 13:10:05 UTC
// on 23 December 2026; 180 minutes more give the 16-10-05 in the report's name.
const WallTime kNow{1798031405000, 180};

// The test deletes pictures, so it works on a copy and leaves the built data set intact for other
// tests.
void CopyShipped(const fs::path& to) {
  fs::create_directories(to);
  for (const auto& entry : fs::directory_iterator(fs::path(VELD_BINARY_DIR) / "dataset")) {
    fs::copy_file(entry.path(), to / entry.path().filename());
  }
}

TEST(DesktopCheck, ASoundSetIsSaidInTheBoxAndManyFindingsGoToAReportForNotepad) {
  TempDir dir;
  // The blank and the Cyrillic letters make the check handle such a path, both when reading the
  // folder and when naming the report.
  const fs::path folder = dir / "Лаборатория 1";
  CopyShipped(folder);
  CheckMessage message = DesktopCheck(folder.string(), kNow);
  EXPECT_FALSE(message.findings);
  EXPECT_TRUE(message.report_path.empty());
  EXPECT_NE(message.text.find("Замечаний нет"), std::string::npos) << message.text;

  fs::remove(folder / "pic3.img");
  message = DesktopCheck(folder.string(), kNow);
  EXPECT_TRUE(message.findings);
  EXPECT_TRUE(message.report_path.empty()) << "one finding fits a box";
  EXPECT_NE(message.text.find("pic3.img"), std::string::npos) << message.text;

  // pic3.img is already gone; fs::remove returns false for a missing file and does not throw, so
  // the loop needs no exception for it.
  for (int k = 1; k <= 24; ++k) fs::remove(folder / ("pic" + std::to_string(k) + ".img"));
  message = DesktopCheck(folder.string(), kNow);
  const fs::path report = folder / "Проверка файлов 2026-12-23 16-10-05.txt";
  ASSERT_EQ(message.report_path, report.string()) << message.text;
  const std::string text = ReadFile(report);
  EXPECT_EQ(text.rfind("\xEF\xBB\xBF", 0), 0u) << "a byte order mark for Notepad";
  EXPECT_NE(text.find("pic24.img"), std::string::npos);
  std::size_t bare_line_feeds = 0;
  // Adds 1 for a line feed that is first in the text or has no carriage return before it.
  for (std::size_t i = 0; i < text.size(); ++i) bare_line_feeds += text[i] == '\n' && (i == 0 || text[i - 1] != '\r');
  EXPECT_EQ(bare_line_feeds, 0u) << "CR LF throughout";
  EXPECT_NE(message.text.find(report.string()), std::string::npos) << message.text;
}

}  // namespace
}  // namespace veld
