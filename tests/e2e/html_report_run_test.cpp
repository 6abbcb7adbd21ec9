// The HTML report at the end of a subject, end to end through
// veldoransk-replay: its name from the start time, its times, run and
// response times as in results.csv, and a second subject of the same name
// and start second beside the first.
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/replay_harness.h"

namespace veld {

namespace {

namespace fs = std::filesystem;

const std::vector<std::string> kFixedClock = {"--start-time", "2026-12-23T10:00:00+03:00", "--run-id",
                                              "00112233445566778899aabbccddeeff"};

// One subject, 1.5 s before each Enter, then the run ends.
std::string OneSubject(const std::string& name) {
  std::string script = ScriptToFirstItem({name, "1970", "сред", "м", "01/02/26"});
  for (int item = 1; item <= 24; ++item) script += "wait 1500\nkey Down\nkey Enter\n";  // E
  return script + "key n\n";
}

std::set<std::string> Reports(const fs::path& dir) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir / "reports")) names.insert(entry.path().filename().string());
  return names;
}

TEST(HtmlReportRun, SameNameAndStartSecondGetsTheNextNameAndShowsTheRun) {
  TempDir dir;
  WriteFixtureDataSet(dir.path());
  const ReplayResult first = RunReplay(dir.path(), OneSubject("Иванов <И.>"), kFixedClock);
  ASSERT_EQ(first.exit_code, 0) << first.stderr_text;
  const std::set<std::string> after_first = Reports(dir.path());
  ASSERT_EQ(after_first.size(), 1u);
  const std::string name = *after_first.begin();
  // The name comes from the start in results.csv: "…;complete;2026-12-23T10:00:SS+03:00;…".
  const std::string results = ReadFile(dir / "results.csv");
  const std::size_t started_at = results.find(";complete;") + 10;
  const std::string started = results.substr(started_at, 25);
  const std::string finished = results.substr(started_at + 26, 25);
  EXPECT_EQ(name, "2026-12-23_" + started.substr(11, 2) + started.substr(14, 2) + started.substr(17, 2) +
                      "_Иванов__И__.html");
  const std::string html = ReadFile(dir / "reports" / name);

  // The same name at the same second of another run's start.
  const ReplayResult second = RunReplay(dir.path(), OneSubject("Иванов <И.>"), kFixedClock);
  ASSERT_EQ(second.exit_code, 0) << second.stderr_text;
  const std::string stem = name.substr(0, name.size() - 5);
  EXPECT_EQ(Reports(dir.path()), (std::set<std::string>{name, stem + "-2.html"}));
  EXPECT_EQ(ReadFile(dir / "reports" / name), html) << "the first report is untouched";

  const auto shows = [&](const std::string& text) { return html.find(text) != std::string::npos; };
  EXPECT_TRUE(shows("<th>Фамилия:</th><td>Иванов &lt;И.&gt;</td>"));
  EXPECT_TRUE(shows("<td>23.12.2026 " + started.substr(11, 8) + " (UTC+03:00)</td>"));
  EXPECT_TRUE(shows("<td>23.12.2026 " + finished.substr(11, 8) + " (UTC+03:00)</td>"));
  EXPECT_TRUE(shows("<td>00112233445566778899aabbccddeeff</td>"));
  EXPECT_TRUE(shows("<td>№ 1</td>"));
  EXPECT_TRUE(shows("<td class=\"answer\">Ответ 7.2</td><td class=\"factor\">E</td><td class=\"time\">1,5</td>"));
}

TEST(HtmlReportRun, AnInterruptedSubjectGetsNoReport) {
  TempDir dir;
  WriteFixtureDataSet(dir.path());
  const ReplayResult result = RunReplay(dir.path(), ScriptToFirstItem() + "key Enter\nkey Esc\n", kFixedClock);
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_FALSE(fs::exists(dir / "reports"));
}

}  // namespace

}  // namespace veld
