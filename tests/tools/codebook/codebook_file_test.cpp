// The codebook.csv the build puts into the data set: current with the column
// tables, and read by R's read.csv2 with the variables of the very files a
// run writes.
#include <string>

#include <gtest/gtest.h>

#include "codebook_tables.h"
#include "support/replay_harness.h"

namespace veld {

namespace {

TEST(CodebookFile, TheShippedFileIsCurrent) {
  EXPECT_EQ(ReadFile(std::string(VELD_BINARY_DIR) + "/dataset/codebook.csv"), CodebookCsv(AllCodebookTables()));
}

// R reads the codebook and a run's results.csv and trials.csv; each table's
// variables are the file's columns, in order, and a norm reads as a number.
TEST(CodebookFile, RReadsItBesideTheTablesItDescribes) {
  TempDir dir;
  WriteFixtureDataSet(dir.path());
  ASSERT_EQ(RunReplay(dir.path(), ScriptToFirstItem() + "key Enter\nkey Enter\nkey Esc\n").exit_code, 1);
  WriteFile(dir / "codebook.csv", ReadFile(std::string(VELD_BINARY_DIR) + "/dataset/codebook.csv"));
  WriteFile(dir / "check.R",
            "cb <- read.csv2(\"codebook.csv\", fileEncoding = \"UTF-8-BOM\")\n"
            "r <- read.csv2(\"results.csv\", fileEncoding = \"UTF-8-BOM\", check.names = FALSE)\n"
            "t <- read.csv2(\"trials.csv\", fileEncoding = \"UTF-8-BOM\")\n"
            "stopifnot(identical(cb$variable[cb$table == \"results.csv\"], names(r)))\n"
            "stopifnot(identical(cb$variable[cb$table == \"trials.csv\"], names(t)))\n"
            "stopifnot(is.integer(cb$norm), cb$norm[cb$variable == \"E\" & cb$table == \"results.csv\"] == 5)\n"
            "stopifnot(sum(cb$accusation_item, na.rm = TRUE) == 8, sum(cb$gcr_key != \"\") == 14)\n"
            "cat(\"ok\\n\")\n");
  const ReplayResult r = RunProgram("Rscript", dir.path(), {"check.R"});
  EXPECT_EQ(r.exit_code, 0) << r.stderr_text;
  EXPECT_EQ(r.stdout_text, "ok\n");
}

}  // namespace

}  // namespace veld
