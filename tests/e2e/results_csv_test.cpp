// results.csv end to end: three subjects in one headless run (one with
// pauses before its Enters, one straight through, one broken off by Esc in
// item 7), read back with the CSV reader and checked field by field against
// what was typed, chosen and timed, and against svod.doc.
#include <chrono>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "output/results_table.h"
#include "output/sha256.h"
#include "platform/pc/cp866.h"
#include "platform/services/wall_clock.h"
#include "support/replay_harness.h"

namespace veld {

namespace {

const char* const kStart = "2026-12-23T10:00:00+03:00";
const char* const kRunId = "00ff00ff00ff00ff00ff00ff00ff00ff";
const char* const kFactors[] = {"E'", "E", "e", "I'", "I", "i", "M'", "M", "m"};
const char kCodes[] = "tEesIiwMm";

struct Subject {
  std::vector<std::string> answers;  // the questionnaire, UTF-8
  std::vector<int> positions;        // the menu line chosen for each item answered
  std::vector<int> waits_ms;         // the pause before each Enter
};

// Moves from line 1 to `position` (Down, or Up round the end when shorter),
// waits, confirms.
std::string ItemKeys(int position, int wait_ms) {
  std::string keys;
  if (position <= 5) {
    for (int i = 1; i < position; ++i) keys += "key Down\n";
  } else {
    for (int i = position; i <= 9; ++i) keys += "key Up\n";
  }
  if (wait_ms > 0) keys += "wait " + std::to_string(wait_ms) + "\n";
  return keys + "key Enter\n";
}

std::string QuestionnaireKeys(const Subject& s) {
  std::string keys = "key Enter\n";  // the continue box: ДА
  for (const auto& answer : s.answers) keys += (answer.empty() ? "" : "type " + answer + "\n") + "key Enter\n";
  return keys;
}

std::string At(const std::string& text_time, std::int64_t plus_ms) {
  WallTime time = *ParseIso8601(text_time);
  time.unix_ms += plus_ms;
  return FormatIso8601(time);
}

// The speaker changes logged by --tones: "<ms> <hz>".
std::vector<std::pair<std::int64_t, int>> Tones(const std::string& log) {
  std::vector<std::pair<std::int64_t, int>> tones;
  std::istringstream lines(log);
  std::int64_t ms = 0;
  int hz = 0;
  while (lines >> ms >> hz) tones.emplace_back(ms, hz);
  return tones;
}

// svod.doc's records: the name and the fifteen numbers in their order.
std::vector<std::pair<std::string, std::vector<int>>> SummaryRecords(const std::string& cp866) {
  std::vector<std::pair<std::string, std::vector<int>>> records;
  const std::string text = Utf8FromCp866(cp866);
  const std::regex record(" Фамилия      : ([^\r]*)\r\n(Линия[^\r]*)\r\n(E\"=[^\r]*)\r\n\r\n");
  for (auto it = std::sregex_iterator(text.begin(), text.end(), record); it != std::sregex_iterator(); ++it) {
    std::vector<int> numbers;
    const std::string lines = (*it)[2].str() + " " + (*it)[3].str();
    const std::regex number("= ?([0-9]+)");
    for (auto n = std::sregex_iterator(lines.begin(), lines.end(), number); n != std::sregex_iterator(); ++n) {
      numbers.push_back(std::stoi((*n)[1].str()));
    }
    records.emplace_back((*it)[1].str(), numbers);
  }
  return records;
}

TEST(ResultsCsv, ThreeSubjectsFieldByField) {
  std::vector<Subject> subjects(3);
  subjects[0].answers = {"Иванов; \"Ваня\"", "1980", "высшее", "м", "23.12.26"};
  for (int k = 1; k <= 24; ++k) {
    subjects[0].positions.push_back((k - 1) % 9 + 1);  // the nine codes in turn
    subjects[0].waits_ms.push_back(k == 1 ? 1500 : 300 + 37 * k);
  }
  subjects[1].answers = {"О'Нил", "1975", "сред.\u00a0спец.", "ж", ""};
  subjects[1].positions.assign(24, 9);
  subjects[1].waits_ms.assign(24, 0);
  subjects[2].answers = {"Петров", "2001", "", "м", "24.12.26"};
  subjects[2].positions = {2, 2, 5, 5, 8, 8};
  subjects[2].waits_ms.assign(6, 500);

  TempDir dir;
  WriteFixtureDataSet(dir.path());
  std::string script = "key Space\n";  // the title
  for (std::size_t s = 0; s < subjects.size(); ++s) {
    script += QuestionnaireKeys(subjects[s]);
    for (std::size_t k = 0; k < subjects[s].positions.size(); ++k) {
      script += ItemKeys(subjects[s].positions[k], subjects[s].waits_ms[k]);
    }
    if (s < 2) script += "key y\nkey Enter\n";  // go on, report.doc keeps its name
  }
  script += "key Esc\n";  // in item 7 of the third subject
  const ReplayResult result =
      RunReplay(dir.path(), script, {"--start-time", kStart, "--run-id", kRunId, "--tones", "tones.txt"});
  ASSERT_EQ(result.exit_code, 1) << result.stderr_text;

  const std::string file = ReadFile(dir / "results.csv");
  ASSERT_EQ(file.substr(0, 3), "\xEF\xBB\xBF");
  std::string error;
  const auto records = ParseCsv(file.substr(3), ';', &error);
  ASSERT_TRUE(records) << error;
  ASSERT_EQ(records->size(), 4u);
  EXPECT_EQ((*records)[0], ResultsColumns());
  EXPECT_NE(file.find("\r\n"), std::string::npos);
  EXPECT_EQ(file.find("\r\n", file.size() - 2), file.size() - 2) << "ends with CR LF";

  // The beeps of the end-of-subject question (200..399 Hz) start the moment
  // the row is written: nothing in between lets time pass.
  std::vector<std::int64_t> beeps;
  for (const auto& [ms, hz] : Tones(ReadFile(dir / "tones.txt"))) {
    if (hz >= 200 && hz < 400) beeps.push_back(ms);
  }
  ASSERT_EQ(beeps.size(), 2u) << "one beep for each of the first two subjects";
  // The key after the first beep cycle (140 ms) goes on to the next subject;
  // its continue box and questionnaire take no time, and every item lasts
  // exactly its pause before Enter.
  std::int64_t started_ms[3], finished_ms[3];
  finished_ms[0] = beeps[0];
  finished_ms[1] = beeps[1];
  started_ms[1] = beeps[0] + 140;
  started_ms[2] = beeps[1] + 140;
  for (int s = 0; s < 3; ++s) {
    std::int64_t total = 0;
    for (int w : subjects[s].waits_ms) total += w;
    if (s == 0) started_ms[0] = finished_ms[0] - total;
    if (s == 2) finished_ms[2] = started_ms[2] + total;
    if (s == 1) {
      EXPECT_EQ(finished_ms[1], started_ms[1] + total);
    }
  }

  const std::string digest = Sha256Hex(ReadFile(dir / "question.dat") + ReadFile(dir / "answer.dat")).substr(0, 16);
  const auto summary = SummaryRecords(ReadFile(dir / "svod.doc"));
  ASSERT_EQ(summary.size(), 2u) << "svod.doc has the two complete subjects";

  for (int s = 0; s < 3; ++s) {
    const Subject& subject = subjects[s];
    const std::vector<std::string>& row = (*records)[static_cast<std::size_t>(s) + 1];
    ASSERT_EQ(row.size(), ResultsColumns().size()) << "subject " << s + 1;
    std::map<std::string, std::string> field;
    for (std::size_t i = 0; i < row.size(); ++i) field[ResultsColumns()[i]] = row[i];
    const bool complete = s < 2;
    SCOPED_TRACE("subject " + std::to_string(s + 1));

    EXPECT_EQ(field["run_id"], kRunId);
    EXPECT_EQ(field["subject"], std::to_string(s + 1));
    EXPECT_EQ(field["status"], complete ? "complete" : "interrupted");
    EXPECT_EQ(field["started"], At(kStart, started_ms[s]));
    EXPECT_EQ(field["finished"], At(kStart, finished_ms[s]));
    const char* questions[] = {"name", "birth_year", "education", "sex", "date"};
    for (int q = 0; q < 5; ++q) EXPECT_EQ(field[questions[q]], subject.answers[q]) << questions[q];

    std::string protocol;
    int counts[9] = {};
    for (std::size_t k = 1; k <= 24; ++k) {
      const std::string item = std::to_string(k);
      if (k <= subject.positions.size()) {
        const int p = subject.positions[k - 1];
        protocol.push_back(kCodes[p - 1]);
        ++counts[p - 1];
        EXPECT_EQ(field["q" + item], kFactors[p - 1]) << "item " << k;
        EXPECT_EQ(field["rt" + item], std::to_string(subject.waits_ms[k - 1])) << "item " << k;
      } else {
        EXPECT_EQ(field["q" + item], "") << "item " << k;
        EXPECT_EQ(field["rt" + item], "") << "item " << k;
      }
    }
    EXPECT_EQ(field["protocol"], protocol);
    EXPECT_EQ(field["items_sha256"], digest);
    EXPECT_EQ(field["program_version"], ProgramVersion());

    const char* scores[] = {"E'", "E",      "e",      "I'",     "I",  "i",  "M'", "M",
                            "m",  "E_line", "I_line", "M_line", "OD", "ED", "NP"};
    if (!complete) {
      for (const char* column : scores) EXPECT_EQ(field[column], "") << column;
      for (const char* column : {"accusation_pct", "gcr_pct", "independence"}) EXPECT_EQ(field[column], "") << column;
      continue;
    }
    const int c[9] = {counts[0], counts[1], counts[2], counts[3], counts[4],
                      counts[5], counts[6], counts[7], counts[8]};
    const int expected[15] = {c[0],
                              c[1],
                              c[2],
                              c[3],
                              c[4],
                              c[5],
                              c[6],
                              c[7],
                              c[8],
                              c[0] + c[1] + c[2],
                              c[3] + c[4] + c[5],
                              c[6] + c[7] + c[8],
                              c[0] + c[3] + c[6],
                              c[1] + c[4] + c[7],
                              c[2] + c[5] + c[8]};
    // svod.doc: the six sums first, then the nine counts.
    const auto& [name, numbers] = summary[static_cast<std::size_t>(s)];
    EXPECT_EQ(name, subject.answers[0]);
    ASSERT_EQ(numbers.size(), 15u);
    for (int i = 0; i < 15; ++i) {
      EXPECT_EQ(field[scores[i]], std::to_string(expected[i])) << scores[i];
      EXPECT_EQ(field[scores[i]], std::to_string(numbers[i < 9 ? 6 + i : i - 9])) << scores[i] << " against svod.doc";
    }
  }
  // The nine codes in turn: accusation 25 (E at 2, I at 5), no GCR point,
  // i / e = 3 / 3. All m: no accusation point, picture 12's m scores once, no e.
  std::map<std::string, std::string> first, second;
  for (std::size_t i = 0; i < ResultsColumns().size(); ++i) {
    first[ResultsColumns()[i]] = (*records)[1][i];
    second[ResultsColumns()[i]] = (*records)[2][i];
  }
  EXPECT_EQ(first["accusation_pct"], "25");
  EXPECT_EQ(first["gcr_pct"], "0");
  EXPECT_EQ(first["independence"], "1,00");
  EXPECT_EQ(second["accusation_pct"], "0");
  EXPECT_EQ(second["gcr_pct"], "7,143");
  EXPECT_EQ(second["independence"], "");
  EXPECT_NE(file.find("\"Иванов; \"\"Ваня\"\"\""), std::string::npos) << "the name quoted, its quotes doubled";
}

}  // namespace

namespace {

// Without --start-time and --run-id: the real time and a random id; a bad
// value of either is a malformed command line.
TEST(ResultsCsv, RealTimeAndARandomIdUnlessFixed) {
  TempDir dir;
  WriteFixtureDataSet(dir.path());
  std::string script = ScriptToFirstItem() + "key Enter\nkey Esc\n";
  const auto before_ms =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
          .count();
  ASSERT_EQ(RunReplay(dir.path(), script).exit_code, 1);
  ASSERT_EQ(RunReplay(dir.path(), script).exit_code, 1);
  const auto records = ParseCsv(ReadFile(dir / "results.csv").substr(3));
  ASSERT_TRUE(records);
  ASSERT_EQ(records->size(), 3u);
  const std::regex id("[0-9a-f]{32}");
  EXPECT_TRUE(std::regex_match((*records)[1][0], id));
  EXPECT_NE((*records)[1][0], (*records)[2][0]) << "one id per start of the program";
  EXPECT_EQ((*records)[2][1], "1") << "subjects are numbered within their run";
  const std::optional<WallTime> started = ParseIso8601((*records)[1][3]);
  ASSERT_TRUE(started) << (*records)[1][3];
  EXPECT_GE(started->unix_ms, before_ms / 1000 * 1000);
  EXPECT_LE(started->unix_ms, before_ms + 60000);

  for (const std::vector<std::string>& arguments : {std::vector<std::string>{"--start-time", "2026-12-23 10:00"},
                                                    {"--start-time"},
                                                    {"--run-id", "abc"},
                                                    {"--run-id", "0123456789abcdef0123456789abcdeX"}}) {
    const ReplayResult bad = RunReplay(dir.path(), script, arguments);
    EXPECT_EQ(bad.exit_code, 121) << arguments[0];
  }
  EXPECT_EQ(ParseCsv(ReadFile(dir / "results.csv").substr(3))->size(), 3u);
}

// A results.csv the program cannot use ends the run before the subject
// starts; svod.doc and the table keep every byte.
TEST(ResultsCsv, AnUnusableTableEndsTheRunBeforeTheSubject) {
  TempDir dir;
  WriteFixtureDataSet(dir.path());
  WriteFile(dir / "svod.doc", "kept\r\n");
  const std::string foreign = "name;score\r\nx;1\r\n";
  WriteFile(dir / "results.csv", foreign);
  const ReplayResult result = RunReplay(dir.path(), "key Space\n", {"--dump-at-exit", "screen.txt"});
  EXPECT_EQ(result.exit_code, 5);
  EXPECT_NE(result.stderr_text.find("results.csv"), std::string::npos) << result.stderr_text;
  EXPECT_EQ(ReadFile(dir / "results.csv"), foreign);
  EXPECT_EQ(ReadFile(dir / "svod.doc"), "kept\r\n");
  EXPECT_EQ(ReadFile(dir / "screen.txt").find("ДА"), std::string::npos) << "the continue box never came";
}

}  // namespace

}  // namespace veld
