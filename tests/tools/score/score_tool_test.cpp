// veldoransk-score: paper protocol lines read as the questionnaire and the
// answer menu would have taken them; the summary record and the report the
// same bytes as the program's own run of the same answers; bad lines named
// and left out; reports in a directory never replacing a file; re-scoring.
#include <algorithm>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "output/results_table.h"
#include "platform/pc/cp866.h"
#include "protocol_line.h"
#include "support/replay_harness.h"

namespace fs = std::filesystem;

namespace veld {

namespace {

const std::string kScoreTool = std::string(VELD_BINARY_DIR) + "/tools/score/veldoransk-score";
const fs::path kShipped = fs::path(VELD_BINARY_DIR) / "dataset";
// Menu positions 1..9 give these codes.
const std::string kCodes = "tEesIiwMm";

TEST(ProtocolLine, AnswersAsCodesAsFactorNamesAndAsFields) {
  const std::string codes = "tEesIiwMmtEesIiwMmtEesIi";
  struct Case {
    std::string line;
    const char* what;
  };
  // Every spelling must come down to the same 24 codes: the nine factor names in menu order stand
  // for tEesIiwMm, so E' gives t, I' gives s and M' gives w. The list runs through the nine twice
  // and then takes the first six, 9 + 9 + 6 = 24.
  const Case cases[] = {
      {"Иванов;1980;высшее;м;23.12.26;" + codes, "a word of codes"},
      {"Иванов\t1980\tвысшее\tм\t23.12.26\tE' E e I' I i M' M m E' E e I' I i M' M m E' E e I' I i", "factor names"},
      {"Иванов;1980;высшее;м;23.12.26;Е′ Е е И\" И и М′ М м Е' Е е И′ И и М\" М м Е' E e I' I i", "Cyrillic, primes"},
      {"Иванов;1980;высшее;м;23.12.26;E';E;e;I';I;i;M';M;m;E';E;e;I';I;i;M';M;m;E';E;e;I';I;i", "a field each"},
      {"  Иванов ; 1980;высшее;м;23.12.26 ; " + codes + " ", "blanks around fields"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string error;
    const auto protocol = ParseProtocolLine(c.line, error);
    ASSERT_TRUE(protocol) << error;
    EXPECT_EQ(protocol->codes, codes);
    // The name is held in CP866, as it stands in the summary and the report, while the line comes
    // in as UTF-8.
    EXPECT_EQ(protocol->subject.Name, Cp866FromUtf8("Иванов"));
    EXPECT_EQ(protocol->subject.Date, "23.12.26");
  }
}

TEST(ProtocolLine, BadLinesSayWhatIsWrong) {
  const std::string codes(24, 'E');
  struct Case {
    std::string line;
    const char* error;
  };
  // Each expected text is only a part of the message. The first line lacks its date, which leaves
  // five fields; substr(1) takes away one of the 24 codes. In the fourth, the unknown name is
  // reported at its own place although the line is also short of answers; e' fails because it is
  // not among the nine names.
  const Case cases[] = {
      {"Иванов;1980;высшее;м;" + codes, "5 полей"},
      {"Иванов;1980;высшее;м;23.12.26;" + codes.substr(1), "23 ответов"},
      {"Иванов;1980;высшее;м;23.12.26;" + codes.substr(1) + "x", "ответ 24: «x» — не код"},
      {"Иванов;1980;высшее;м;23.12.26;E E E Q", "ответ 4: «Q» — не фактор"},
      {"Иванов;1980;высшее;м;23.12.26;e' E E", "ответ 1"},
      {"Ivanov 李;1980;высшее;м;23.12.26;" + codes, "фамилия: «Ivanov 李» — знаки, которых нет в CP866"},
      {std::string(127, 'x') + ";1980;высшее;м;23.12.26;" + codes, "127 знаков"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    std::string error;
    EXPECT_FALSE(ParseProtocolLine(c.line, error));
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
  }
}

// A directory with the shipped data set, for the program's own run.
void CopyShipped(const fs::path& to) {
  for (const auto& entry : fs::directory_iterator(kShipped)) fs::copy(entry.path(), to);
}

// The keys of a subject who answers at these menu positions (item by item),
// and the codes that gives; the subject ends the run.
std::string SubjectScript(const std::vector<std::string>& questionnaire, const std::string& positions,
                          std::string* codes = nullptr) {
  std::string script = ScriptToFirstItem(questionnaire);
  for (const char position : positions) {
    // The number of Down presses is also the index into kCodes, which holds as long as the menu
    // opens each item at its first line: position 9 is eight presses and code m, position 1 is
    // Enter alone and code t.
    const int steps = position - '1';
    for (int i = 0; i < steps; ++i) script += "key Down\n";
    script += "key Enter\n";
    if (codes) *codes += kCodes[static_cast<std::size_t>(steps)];
  }
  // After all 24 answers the run is ended with n; a shorter list stops at an unanswered item, and
  // Esc breaks the run off there, which the re-scoring test uses for its interrupted row.
  return script + (positions.size() == 24 ? "key n\n" : "key Esc\n");
}

// results.csv as records of fields, the header first.
std::vector<std::vector<std::string>> Table(const fs::path& path) {
  const std::string text = ReadFile(path);
  // Drops the three bytes of the UTF-8 byte order mark, which would otherwise stick to the first
  // column's name.
  return *ParseCsv(std::string_view(text).substr(3));
}

TEST(ScoreTool, SameSummaryRecordReportAndResultsRowAsTheProgramForTheSameAnswers) {
  const std::vector<std::string> questionnaire = {"Иванова-Петрова А.", "1975", "высшее", "ж", "23.12.26"};
  TempDir program;
  CopyShipped(program.path());
  std::string codes;
  // The first nine positions, 947128536, use each menu line once and give mswtEMIei, so every code
  // is exercised in both runs.
  const std::string script = SubjectScript(questionnaire, "947128536218745639581274", &codes);
  ASSERT_EQ(RunReplay(program.path(), script).exit_code, 0);

  TempDir paper;
  // The library is all the tool needs here; the item files are left out, which is why items_sha256
  // is expected empty below.
  fs::copy(kShipped / "interpre.doc", paper.path());
  std::string line;
  for (const std::string& answer : questionnaire) line += answer + ";";
  const ReplayResult result = RunProgram(kScoreTool, paper.path(), {}, line + codes + "\n");
  ASSERT_EQ(result.exit_code, 0) << result.stderr_text;
  EXPECT_EQ(ReadFile(paper / "svod.doc"), ReadFile(program / "svod.doc"));
  EXPECT_EQ(ReadFile(paper / "report.doc"), ReadFile(program / "report.doc"));
  EXPECT_NE(result.stdout_text.find("записано: 1"), std::string::npos);

  // The same row, but for what paper has not: a start, response times and
  // the item files' digest (and the run's own id and time).
  const auto ours = Table(paper / "results.csv");
  const auto theirs = Table(program / "results.csv");
  ASSERT_EQ(ours.size(), 2u);
  ASSERT_EQ(ours[0], theirs[0]);
  for (std::size_t i = 0; i < ours[0].size(); ++i) {
    const std::string& column = ours[0][i];
    SCOPED_TRACE(column);
    // The length limit picks out rt with at most two characters after it, so a longer column name
    // that starts with rt is still compared.
    if (column == "started" || (column.rfind("rt", 0) == 0 && column.size() <= 4) || column == "items_sha256") {
      EXPECT_EQ(ours[1][i], "");
    } else if (column != "run_id" && column != "finished") {
      EXPECT_EQ(ours[1][i], theirs[1][i]);
    }
  }
}

TEST(ScoreTool, RescoreOfTheProgramsTableReproducesItsScores) {
  TempDir dir;
  CopyShipped(dir.path());
  ASSERT_EQ(RunReplay(dir.path(), SubjectScript({"Первый", "1990", "", "м", ""}, "111122223333444455556666")).exit_code,
            0);
  ASSERT_EQ(RunReplay(dir.path(), SubjectScript({"Вторая", "1991", "", "ж", ""}, "998877665544332211987654")).exit_code,
            0);
  // Six answers and Esc: the program exits with 1 and the row stays in results.csv, but the
  // summary read next must match one re-scored without it.
  ASSERT_EQ(RunReplay(dir.path(), SubjectScript({"Прерван", "", "", "", ""}, "123456")).exit_code, 1);
  const std::string program_summary = ReadFile(dir / "svod.doc");

  fs::create_directory(dir / "again");
  fs::copy(dir / "interpre.doc", dir / "again");
  ReplayResult result = RunProgram(
      kScoreTool, dir / "again", {"--rescore", "../results.csv", "--results", "rescored.csv", "--out-dir", "reports"});
  // Leaving out the interrupted row is not a failure, unlike a bad paper line, so the exit code
  // stays 0.
  EXPECT_EQ(result.exit_code, 0) << result.stderr_text;
  EXPECT_NE(result.stderr_text.find("прерван"), std::string::npos) << "the interrupted row is named and left out";
  EXPECT_EQ(ReadFile(dir / "again" / "svod.doc"), program_summary);
  const auto original = Table(dir / "results.csv");
  const auto rescored = Table(dir / "again" / "rescored.csv");
  // The header and the two finished runs. Whole rows are compared, so run_id, the times and the
  // digest must be carried over from the old table, not made anew.
  ASSERT_EQ(rescored.size(), 3u);
  EXPECT_EQ(rescored[1], original[1]);
  EXPECT_EQ(rescored[2], original[2]);

  // A stored count that the scoring does not give is reported with its row.
  auto tampered = original;
  const auto e_line =
      static_cast<std::size_t>(std::find(original[0].begin(), original[0].end(), "E_line") - original[0].begin());
  tampered[2][e_line] = std::to_string(std::stoi(tampered[2][e_line]) + 1);
  std::string text = "\xEF\xBB\xBF";
  for (const auto& row : tampered) text += CsvRecord(row);
  WriteFile(dir / "tampered.csv", text);
  result = RunProgram(kScoreTool, dir.path(), {"--rescore", "tampered.csv", "--check"});
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_NE(result.stderr_text.find("tampered.csv:3: пересчёт даёт другое: E_line"), std::string::npos)
      << result.stderr_text;
}

// A paper protocol's HTML report: the protocol's own date as the test's,
// and, with the item files in the folder, each situation and the answer
// chosen as the program's report shows them for the same answers. No
// trials.csv: no screen showed a paper protocol.
TEST(ScoreTool, APaperReportCarriesItsDateAndTheItemTexts) {
  const std::vector<std::string> questionnaire = {"Сомова", "1979", "высшее", "ж", "03.11.2025"};
  TempDir program;
  CopyShipped(program.path());
  std::string codes;
  ASSERT_EQ(RunReplay(program.path(), SubjectScript(questionnaire, "947128536218745639581274", &codes)).exit_code, 0);
  // Pulls the situation and answer cells in page order into "situation | answer" strings, so that
  // two reports can be compared on these alone. A cell with markup inside would not match and
  // would show up as a wrong count.
  const auto items = [](const std::string& html) {
    const std::regex cells("<td class=\"situation\">([^<]*)</td><td class=\"answer\">([^<]*)</td>");
    std::vector<std::string> shown;
    for (std::sregex_iterator it(html.begin(), html.end(), cells), end; it != end; ++it) {
      shown.push_back((*it)[1].str() + " | " + (*it)[2].str());
    }
    return shown;
  };
  std::string program_html;
  // The report's name is not spelled out here, and each file read replaces the one before, so this
  // relies on the folder holding just the HTML report.
  for (const auto& entry : fs::directory_iterator(program / "reports")) program_html = ReadFile(entry.path());
  const std::vector<std::string> program_items = items(program_html);
  ASSERT_EQ(program_items.size(), 24u);
  EXPECT_NE(program_items[0].find(" | "), std::string::npos);

  std::string line;
  for (const std::string& answer : questionnaire) line += answer + ";";
  for (const bool with_items : {true, false}) {
    SCOPED_TRACE(with_items ? "with the item files" : "without them");
    TempDir paper;
    for (const char* file : {"interpre.doc", "question.dat", "answer.dat"}) {
      if (with_items || std::string(file) == "interpre.doc") fs::copy(kShipped / file, paper.path());
    }
    const ReplayResult result = RunProgram(kScoreTool, paper.path(), {"--out-dir", "reports"}, line + codes + "\n");
    ASSERT_EQ(result.exit_code, 0) << result.stderr_text;
    EXPECT_FALSE(fs::exists(paper / "trials.csv"));
    const std::string html = ReadFile(paper / "reports" / "0001_Сомова.html");
    EXPECT_NE(html.find("<th>Дата теста:</th><td>03.11.2025"), std::string::npos);
    // In a CSS string \2e is a full stop and the blank after it ends the escape; without the
    // blank, the digits 11 would be read as part of it.
    EXPECT_NE(html.find("content: \"Сомова · 03\\2e 11\\2e 2025\""), std::string::npos) << "the head of each page";
    EXPECT_EQ(html.find("Начало теста"), std::string::npos);
    const std::vector<std::string> paper_items = items(html);
    ASSERT_EQ(paper_items.size(), 24u);
    if (with_items) {
      EXPECT_EQ(paper_items, program_items);
    } else {
      // The cells are still there for all 24 answers, but empty, so only the joining " | " remains
      // of each.
      EXPECT_EQ(paper_items, std::vector<std::string>(24, " | "));
    }
  }
}

TEST(ScoreTool, BadLinesAreReportedAndTheOthersWrittenWithTheirOwnReports) {
  TempDir dir;
  fs::copy(kShipped / "interpre.doc", dir.path());
  fs::create_directory(dir / "reports");
  // Takes the name the first report would get, which forces the -2 suffix checked below.
  WriteFile(dir / "reports" / "0001_Иванов.doc", "kept");
  const std::string input = "Иванов;1980;высшее;м;23.12.26;" + std::string(24, 'E') +
                            "\r\n"
                            "# a comment, and an empty line\n\n"
                            "Петров;1981;среднее;м;23.12.26;" +
                            std::string(23, 'I') +
                            "\n"
                            "../../etc/passwd;1982;;м;23.12.26;" +
                            std::string(24, 'm') + "\n";
  const ReplayResult result = RunProgram(kScoreTool, dir.path(), {"--out-dir", "reports"}, input);
  EXPECT_EQ(result.exit_code, 1) << "a line failed";
  EXPECT_NE(result.stderr_text.find("stdin:4: 23 ответов, нужно 24"), std::string::npos) << result.stderr_text;

  EXPECT_EQ(ReadFile(dir / "reports" / "0001_Иванов.doc"), "kept") << "an existing report is never replaced";
  const std::string first = ReadFile(dir / "reports" / "0001_Иванов-2.doc");
  EXPECT_NE(first.find(Cp866FromUtf8(" Фамилия      : Иванов\r\n")), std::string::npos);
  EXPECT_NE(ReadFile(dir / "reports" / "0001_Иванов-2.html").find("Иванов"), std::string::npos)
      << "the HTML report beside it, under the same name";
  // A name never leads out of the directory.
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir / "reports")) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  // The kept file, and a .doc and .html pair for each of the two sound lines. A hyphen sorts
  // before a full stop, so the order is 0001_Иванов-2.doc, 0001_Иванов-2.html, 0001_Иванов.doc,
  // and the 0005_ pair takes places 3 and 4.
  ASSERT_EQ(names.size(), 5u);
  const auto ends_with = [](const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
  };
  EXPECT_TRUE(names[3].rfind("0005_", 0) == 0 && ends_with(names[3], "etc_passwd.doc")) << names[3];
  EXPECT_TRUE(names[4].rfind("0005_", 0) == 0 && ends_with(names[4], "etc_passwd.html")) << names[4];
  const std::string summary = ReadFile(dir / "svod.doc");
  EXPECT_NE(summary.find(Cp866FromUtf8(" Фамилия      : Иванов\r\n")), std::string::npos);
  EXPECT_EQ(summary.find(Cp866FromUtf8("Петров")), std::string::npos) << "nothing is written for a bad line";
  // Only the file name is altered; the record keeps the surname as written.
  EXPECT_NE(summary.find(Cp866FromUtf8(" Фамилия      : ../../etc/passwd\r\n")), std::string::npos);
}

TEST(ScoreTool, NothingIsWrittenWhenTheRunCannotBeDoneWhole) {
  TempDir dir;
  fs::copy(kShipped / "interpre.doc", dir.path());
  const std::string two = "А;1;;;;" + std::string(24, 'E') + "\nБ;2;;;;" + std::string(24, 'e') + "\n";
  struct Case {
    std::vector<std::string> arguments;
    std::string input;
    int exit_code;
    const char* what;
  };
  // Exit code 2 is a run refused as a whole, against 1 for a run in which some lines failed. With
  // no --out-dir both reports would go to the one report.doc; a --check run succeeds but writes
  // nothing.
  const Case cases[] = {
      {{}, two, 2, "two protocols and one report.doc"},
      {{"--out-dir", "r", "--library", "missing.doc"}, two, 2, "no library"},
      {{"--check", "--out-dir", "r"}, two, 0, "--check"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The folder is shared by the cases, so a file left by one would also fail those after it.
    const ReplayResult result = RunProgram(kScoreTool, dir.path(), c.arguments, c.input);
    EXPECT_EQ(result.exit_code, c.exit_code) << result.stderr_text;
    EXPECT_FALSE(fs::exists(dir / "svod.doc"));
    EXPECT_FALSE(fs::exists(dir / "report.doc"));
    EXPECT_FALSE(fs::exists(dir / "r") && !fs::is_empty(dir / "r"));
  }
}

}  // namespace

}  // namespace veld
