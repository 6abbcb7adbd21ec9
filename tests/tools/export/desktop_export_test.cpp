// veldoransk-export started from Explorer: what it finds in dropped folders,
// where the workbook goes, and that it never replaces one.
#include "desktop_export.h"

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "output/results_table.h"
#include "support/replay_harness.h"

namespace veld {
namespace {

namespace fs = std::filesystem;

// 2026-12-23 16:10:05 at +03:00.
const WallTime kNow{1798031405000, 180};

std::string Name(const fs::path& path) { return path.string(); }

// Finding goes by name alone: the files here are empty, yet four of them are returned. Inside a
// folder the name must be results.csv or svod.doc, in subfolders too and whatever the letter case,
// so SVOD.DOC is taken while report.doc and results.csv.bak are passed over.
TEST(DesktopExport, FindsEveryResultsAndSummaryFileInDroppedFoldersAndTakesDroppedFilesAsTheyAre) {
  TempDir dir;
  fs::create_directories(dir / "Лаборатория/ПК 1/старое");
  fs::create_directories(dir / "Лаборатория/ПК 2");
  WriteFile(dir / "Лаборатория/ПК 1/results.csv", "");
  WriteFile(dir / "Лаборатория/ПК 1/старое/SVOD.DOC", "");
  WriteFile(dir / "Лаборатория/ПК 2/results.csv", "");
  WriteFile(dir / "Лаборатория/ПК 2/report.doc", "");
  WriteFile(dir / "Лаборатория/ПК 2/results.csv.bak", "");
  WriteFile(dir / "копия таблицы.csv", "");

  const std::vector<std::string> found = FindExportInputs({Name(dir / "Лаборатория"), Name(dir / "копия таблицы.csv")});
  // Ordered vectors are compared, so the order is part of the rule: the folder's finds come first,
  // sorted by path, and the separately dropped file follows in its own turn.
  EXPECT_EQ(found, (std::vector<std::string>{
                       Name(dir / "Лаборатория/ПК 1/results.csv"), Name(dir / "Лаборатория/ПК 1/старое/SVOD.DOC"),
                       Name(dir / "Лаборатория/ПК 2/results.csv"), Name(dir / "копия таблицы.csv")}));
}

TEST(DesktopExport, WritesANewWorkbookBesideTheFirstDroppedItemAndNeverReplacesOne) {
  TempDir dir;
  fs::create_directories(dir / "ПК 1");
  WriteFile(dir / "ПК 1/results.csv", ResultsHeaderLine());
  const std::string first = Name(dir / "Сводная таблица 2026-12-23 16-10-05.xlsx");
  // This takes the name that kNow leads to, so the export has to move on to the one ending in (2).
  // The content lets the last check tell an untouched file from one written over.
  WriteFile(first, "kept");

  // The book goes to the parent of the dropped folder, not into it and not into the program's
  // folder. A table with a header and no rows still counts as success, with 0 subjects.
  const DesktopMessage message = DesktopExport({Name(dir / "ПК 1")}, Name(dir / "program"), kNow);
  EXPECT_FALSE(message.failed) << message.text;
  const std::string second = Name(dir / "Сводная таблица 2026-12-23 16-10-05 (2).xlsx");
  EXPECT_TRUE(fs::exists(second)) << message.text;
  EXPECT_NE(message.text.find("Книга записана:\n" + second), std::string::npos) << message.text;
  EXPECT_NE(message.text.find("Испытуемых в таблицах: 0"), std::string::npos) << message.text;
  EXPECT_EQ(ReadFile(first), "kept");
}

TEST(DesktopExport, WithNothingDroppedMergesItsOwnFolderIntoABookThere) {
  TempDir dir;
  fs::create_directories(dir / "ПК 3");
  WriteFile(dir / "ПК 3/results.csv", ResultsHeaderLine());
  // With an empty list the second argument is both the folder searched, subfolders included, and
  // the folder that receives the book.
  const DesktopMessage message = DesktopExport({}, Name(dir.path()), kNow);
  EXPECT_FALSE(message.failed) << message.text;
  EXPECT_TRUE(fs::exists(dir / "Сводная таблица 2026-12-23 16-10-05.xlsx")) << message.text;
}

TEST(DesktopExport, SaysWhenThereIsNothingToMergeOrAFileIsBad) {
  TempDir dir;
  DesktopMessage message = DesktopExport({}, Name(dir.path()), kNow);
  EXPECT_TRUE(message.failed);
  EXPECT_NE(message.text.find("Не найдено ни одного файла results.csv или svod.doc"), std::string::npos);

  WriteFile(dir / "results.csv", "not a table\r\n");
  message = DesktopExport({Name(dir / "results.csv")}, Name(dir.path()), kNow);
  EXPECT_TRUE(message.failed);
  EXPECT_NE(message.text.find("это ни results.csv, ни svod.doc"), std::string::npos) << message.text;
  EXPECT_NE(message.text.find("Книга не записана."), std::string::npos) << message.text;
  // The one entry is the bad input itself, so neither call may leave a workbook or a temporary
  // file.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1) << "nothing left behind";
}

}  // namespace
}  // namespace veld
