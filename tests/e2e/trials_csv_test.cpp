// trials.csv end to end: two subjects in one headless run (the first with
// pauses, moves and keys typed ahead, the second broken off by Esc in item
// 4), its rows checked against the script's waits and keys and against the
// run's results.csv, and read back by Python's csv module and R's read.csv2
// with the calls the README gives.
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "output/results_table.h"
#include "output/trials_table.h"
#include "platform/services/wall_clock.h"
#include "support/replay_harness.h"

namespace veld {

namespace {

const char* const kStart = "2026-12-23T10:00:00+03:00";
const char* const kRunId = "0a0b0c0d0e0f00000000000000000001";

struct Expected {
  int subject, item;
  int rt_ms, position, moves, keys_ahead;
  bool shown;
};

struct ScriptedRun {
  std::string script;
  std::vector<Expected> rows;
};

// What each item's keys give; items 8..24 of the first subject wait
// 100 + k ms and take line 1.
ScriptedRun TwoSubjects() {
  ScriptedRun run;
  run.script = ScriptToFirstItem();
  const auto add = [&](const std::string& keys, std::vector<Expected> rows) {
    run.script += keys;
    for (const Expected& row : rows) run.rows.push_back(row);
  };
  add("key Down\nkey Down\nwait 1500\nkey Enter\n", {{1, 1, 1500, 3, 2, 0, true}});
  add("wait 250\nkey Up\nwait 50\nkey Enter\n", {{1, 2, 300, 9, 1, 0, true}});
  // Item 3 is answered after 200 ms with three more keys typed at once: an
  // Enter that answers item 4, Down and Enter that answer item 5, before
  // either screen was ever shown.
  add("wait 200\nkey Enter Enter Down Enter\n",
      {{1, 3, 200, 1, 0, 0, true}, {1, 4, 0, 1, 0, 1, false}, {1, 5, 0, 2, 1, 2, false}});
  // Keys that do not move the highlight are no moves; capital H moves up.
  add("key Left\nkey Right\nkey Down\nwait 700\nkey Enter\n", {{1, 6, 700, 2, 1, 0, true}});
  add("key H\nwait 10\nkey Enter\n", {{1, 7, 10, 9, 1, 0, true}});
  for (int k = 8; k <= 24; ++k)
    add("wait " + std::to_string(100 + k) + "\nkey Enter\n", {{1, k, 100 + k, 1, 0, 0, true}});
  run.script += "key y\nkey Enter\n";  // go on; report.doc keeps its name
  run.script += "key Enter\n";         // the continue box: ДА
  for (const char* answer : {"Петров", "1990", "сред", "м", "23.12.26"}) {
    run.script += std::string("type ") + answer + "\nkey Enter\n";
  }
  add("wait 400\nkey Enter\n", {{2, 1, 400, 1, 0, 0, true}});
  add("key Down\nkey Down\nkey Up\nwait 60\nkey Enter\n", {{2, 2, 60, 2, 3, 0, true}});
  add("wait 5\nkey Enter\n", {{2, 3, 5, 1, 0, 0, true}});
  run.script += "wait 30\nkey Esc\n";  // in item 4
  return run;
}

std::map<std::string, std::string> Named(const std::vector<std::string>& columns, const std::vector<std::string>& row) {
  std::map<std::string, std::string> named;
  for (std::size_t i = 0; i < row.size() && i < columns.size(); ++i) named[columns[i]] = row[i];
  return named;
}

// "2026-12-23T10:00:28.470+03:00" as milliseconds since the epoch.
std::optional<std::int64_t> UnixMs(const std::string& text) {
  if (text.size() != 29 || text[19] != '.') return std::nullopt;
  const std::optional<WallTime> second = ParseIso8601(text.substr(0, 19) + text.substr(23));
  if (!second) return std::nullopt;
  return second->unix_ms + std::stoi(text.substr(20, 3));
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

class TrialsCsv : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new TempDir;
    WriteFixtureDataSet(dir_->path());
    run_ = new ScriptedRun(TwoSubjects());
    const ReplayResult result = RunReplay(dir_->path(), run_->script, {"--start-time", kStart, "--run-id", kRunId});
    exit_code_ = result.exit_code;
    stderr_ = result.stderr_text;
  }
  static void TearDownTestSuite() {
    delete run_;
    delete dir_;
  }
  // Runs a reader's script (Python, R) in the run's folder.
  static ReplayResult RunReader(const char* interpreter, const char* script_name, const std::string& script) {
    WriteFile(*dir_ / script_name, script);
    return RunProgram(interpreter, dir_->path(), {script_name});
  }
  static std::vector<std::vector<std::string>> Records(const char* name) {
    const std::string file = ReadFile(*dir_ / name);
    EXPECT_EQ(file.substr(0, 3), "\xEF\xBB\xBF") << name;
    std::string error;
    const auto records = ParseCsv(file.substr(3), ';', &error);
    EXPECT_TRUE(records) << error;
    return records.value_or(std::vector<std::vector<std::string>>{});
  }

  static TempDir* dir_;
  static ScriptedRun* run_;
  static int exit_code_;
  static std::string stderr_;
};

TempDir* TrialsCsv::dir_ = nullptr;
ScriptedRun* TrialsCsv::run_ = nullptr;
int TrialsCsv::exit_code_ = -1;
std::string TrialsCsv::stderr_;

// Waits give the exact times, typed-ahead keys show as keys_ahead with rt 0
// and no shown_at, moves are counted, and the interrupted subject keeps its
// rows up to its last answered item. Each row agrees with results.csv.
TEST_F(TrialsCsv, RowsFollowTheKeysAndAgreeWithResults) {
  ASSERT_EQ(exit_code_, 1) << stderr_;
  const std::string file = ReadFile(*dir_ / "trials.csv");
  EXPECT_EQ(file.substr(0, file.find('\n') + 1), TableHeaderLine(TrialsColumns()));
  EXPECT_EQ(file.substr(file.size() - 2), "\r\n");
  EXPECT_EQ(file.find('\n', 0), file.find("\r\n", 0) + 1) << "CR LF line ends";
  const auto trials = Records("trials.csv");
  ASSERT_EQ(trials.size(), run_->rows.size() + 1);
  EXPECT_EQ(trials[0], TrialsColumns());
  const auto results = Records("results.csv");
  ASSERT_EQ(results.size(), 3u);

  std::string previous_answered;
  for (std::size_t i = 0; i < run_->rows.size(); ++i) {
    const Expected& want = run_->rows[i];
    SCOPED_TRACE("subject " + std::to_string(want.subject) + " item " + std::to_string(want.item));
    auto row = Named(TrialsColumns(), trials[i + 1]);
    auto result = Named(ResultsColumns(), results[static_cast<std::size_t>(want.subject)]);
    const std::string item = std::to_string(want.item);
    EXPECT_EQ(row["run_id"], kRunId);
    EXPECT_EQ(row["subject"], std::to_string(want.subject));
    EXPECT_EQ(row["item"], item);
    EXPECT_EQ(row["rt_ms"], std::to_string(want.rt_ms));
    EXPECT_EQ(row["position"], std::to_string(want.position));
    EXPECT_EQ(row["moves"], std::to_string(want.moves));
    EXPECT_EQ(row["keys_ahead"], std::to_string(want.keys_ahead));
    EXPECT_EQ(row["rt_ms"], result["rt" + item]) << "as results.csv";
    EXPECT_EQ(row["factor"], result["q" + item]) << "as results.csv";
    EXPECT_EQ(row["gcr_key"], GcrKeyFactors(want.item));

    const std::optional<std::int64_t> answered_ms = UnixMs(row["answered_at"]);
    ASSERT_TRUE(answered_ms) << row["answered_at"];
    EXPECT_EQ(row["shown_at"].empty(), !want.shown);
    if (want.shown) {
      const std::optional<std::int64_t> shown_ms = UnixMs(row["shown_at"]);
      ASSERT_TRUE(shown_ms) << row["shown_at"];
      EXPECT_EQ(*answered_ms - *shown_ms, want.rt_ms) << "rt is answered_at minus shown_at";
      // Within a subject nothing passes between an Enter and the next screen.
      if (want.item > 1 && run_->rows[i - 1].subject == want.subject) {
        EXPECT_EQ(row["shown_at"], previous_answered);
      }
    }
    previous_answered = row["answered_at"];
  }
}

// Python's csv module reads the file as the program's own reader does.
TEST_F(TrialsCsv, PythonsCsvModuleReadsTheSameFields) {
  ASSERT_EQ(exit_code_, 1) << stderr_;
  const ReplayResult python = RunReader("python3", "read.py",
                                        "import csv\n"
                                        "with open('trials.csv', newline='', encoding='utf-8-sig') as f:\n"
                                        "    for row in csv.reader(f, delimiter=';'):\n"
                                        "        print('|'.join(row))\n");
  ASSERT_EQ(python.exit_code, 0) << python.stderr_text;
  std::vector<std::string> ours;
  for (const auto& record : Records("trials.csv")) {
    std::string line;
    for (std::size_t i = 0; i < record.size(); ++i) line += (i > 0 ? "|" : "") + record[i];
    ours.push_back(line);
  }
  EXPECT_EQ(Lines(python.stdout_text), ours);
}

// R's read.csv2, with the one-line calls of the README, takes both tables
// with their types: times and counts as integers, the decimal comma's
// percentages as numbers, the version and the ids as text.
TEST_F(TrialsCsv, RReadsBothTablesWithTheirTypes) {
  ASSERT_EQ(exit_code_, 1) << stderr_;
  ASSERT_EQ(RunProgram("sh", dir_->path(), {"-c", "command -v Rscript"}).exit_code, 0)
      << "Rscript is missing (scripts/setup installs r-base-core)";
  const ReplayResult r = RunReader(
      "Rscript", "read.R",
      "t <- read.csv2(\"trials.csv\", fileEncoding = \"UTF-8-BOM\", colClasses = c(run_id = \"character\"))\n"
      "r <- read.csv2(\"results.csv\", fileEncoding = \"UTF-8-BOM\", check.names = FALSE, colClasses = "
      "c(run_id = \"character\", items_sha256 = \"character\", program_version = \"character\"))\n"
      "cat(class(t$rt_ms), class(t$keys_ahead), class(t$gcr_match), class(t$factor), class(t$shown_at), "
      "class(r$gcr_pct), class(r$rt1), class(r$program_version), \"\\n\", sep = \" \")\n"
      "for (i in seq_len(nrow(t))) cat(t$run_id[i], t$subject[i], t$item[i], t$shown_at[i], t$answered_at[i], "
      "t$rt_ms[i], t$position[i], t$factor[i], t$moves[i], t$keys_ahead[i], t$gcr_key[i], t$gcr_match[i], "
      "\"\\n\", sep = \"|\")\n"
      "for (i in seq_len(nrow(r))) cat(r$run_id[i], r$status[i], r[[\"E'\"]][i], r$gcr_pct[i], "
      "r$accusation_pct[i], r$rt1[i], r$program_version[i], \"\\n\", sep = \"|\")\n");
  ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
  const std::vector<std::string> lines = Lines(r.stdout_text);
  const auto trials = Records("trials.csv");
  const auto results = Records("results.csv");
  ASSERT_EQ(lines.size(), 1 + (trials.size() - 1) + (results.size() - 1)) << r.stdout_text;
  EXPECT_EQ(lines[0], "integer integer integer character character numeric integer character ");
  // A field as R prints it: NA for an empty number, the number itself else.
  const auto as_r = [](const std::string& column, const std::string& field) {
    if (field.empty() && (column == "gcr_match" || column == "E'" || column == "gcr_pct" ||
                          column == "accusation_pct" || column == "rt1")) {
      return std::string("NA");
    }
    std::string text = field;
    for (char& c : text) c = c == ',' ? '.' : c;
    return text;
  };
  for (std::size_t i = 1; i < trials.size(); ++i) {
    std::string want;
    for (std::size_t c = 0; c < trials[i].size(); ++c) want += as_r(TrialsColumns()[c], trials[i][c]) + "|";
    EXPECT_EQ(lines[i], want);
  }
  for (std::size_t i = 1; i < results.size(); ++i) {
    auto row = Named(ResultsColumns(), results[i]);
    std::string want;
    for (const char* column : {"run_id", "status", "E'", "gcr_pct", "accusation_pct", "rt1", "program_version"}) {
      want += as_r(column, row[column]) + "|";
    }
    EXPECT_EQ(lines[trials.size() - 1 + i], want);
  }
}

// A trials.csv that is not this program's table ends the run before the
// subject starts, as a foreign results.csv does; both files keep every byte.
TEST(TrialsCsvFile, AForeignTableEndsTheRunBeforeTheSubject) {
  TempDir dir;
  WriteFixtureDataSet(dir.path());
  const std::string foreign = "\xEF\xBB\xBFrun_id;subject;item\r\nx;1;1\r\n";
  WriteFile(dir / "trials.csv", foreign);
  const ReplayResult result = RunReplay(dir.path(), ScriptToFirstItem() + "key Enter\nkey Esc\n");
  EXPECT_EQ(result.exit_code, 5);
  EXPECT_NE(result.stderr_text.find("trials.csv"), std::string::npos) << result.stderr_text;
  EXPECT_EQ(ReadFile(dir / "trials.csv"), foreign);
  EXPECT_FALSE(std::filesystem::exists(dir / "results.csv")) << "no subject was started";
}

}  // namespace

}  // namespace veld
