// The row of results.csv: its columns, quoting, numbers, and the reader,
// which is checked against Python's csv module.
#include "output/results_table.h"

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/pc/cp866.h"
#include "platform/services/wall_clock.h"
#include "support/replay_harness.h"

namespace veld {

namespace {

using Records = std::vector<std::vector<std::string>>;

// The separator goes in front of each name except the first, so the result has none at either end.
std::string JoinedColumns() {
  std::string names;
  for (const std::string& name : ResultsColumns()) names += (names.empty() ? "" : ";") + name;
  return names;
}

TEST(ResultsTable, TheHeaderNamesTheColumnsInTheirOrder) {
  // The names are spelled out here instead of taken from ResultsColumns, so a renamed or moved
  // column fails the test. Files already written depend on this exact line: a table with other
  // names counts as foreign and gets no more rows.
  std::string expected = "run_id;subject;status;started;finished;name;birth_year;education;sex;date;protocol";
  for (int k = 1; k <= 24; ++k) expected += ";q" + std::to_string(k);
  for (int k = 1; k <= 24; ++k) expected += ";rt" + std::to_string(k);
  expected +=
      ";E';E;e;I';I;i;M';M;m;E_line;I_line;M_line;OD;ED;NP;accusation_pct;gcr_pct;independence;"
      "items_sha256;program_version";
  EXPECT_EQ(JoinedColumns(), expected);
  EXPECT_EQ(ResultsHeaderLine(), "\xEF\xBB\xBF" + expected + "\r\n");
}

TEST(ResultsTable, FieldsAreQuotedOnlyWhereTheyMustBe) {
  // A semicolon, a quote, a CR or an LF forces quotes, and one of them is enough. Commas,
  // apostrophes and outer blanks do not, and the blanks must survive. A quote inside is doubled.
  const struct {
    std::string field, written;
  } cases[] = {
      {"", ""},
      {"Иванов И.И.", "Иванов И.И."},
      {"a;b", "\"a;b\""},
      {"say \"hi\"", "\"say \"\"hi\"\"\""},
      {"line\r\nbreak", "\"line\r\nbreak\""},
      {"lf\nonly", "\"lf\nonly\""},
      {"cr\ronly", "\"cr\ronly\""},
      {"'quote, comma'", "'quote, comma'"},
      {" blanks kept ", " blanks kept "},
  };
  for (const auto& c : cases) EXPECT_EQ(CsvField(c.field), c.written) << c.field;
  // An empty last field still gets its separator, so the record ends in a semicolon before the CR
  // LF and keeps three fields.
  EXPECT_EQ(CsvRecord({"a", "b;c", ""}), "a;\"b;c\";\r\n");
}

TEST(ResultsTable, NumbersWithADecimalComma) {
  // The fixed form keeps all its decimals; the other drops trailing zeros and then a bare comma,
  // so 12.5 gives 12,500 and 12,5, and 100 gives 100,000 and 100. The value 0.125 is exact in
  // binary: rounding halves to even would print 0,12 in place of 0,13.
  const struct {
    double value;
    int decimals;
    const char* fixed;
    const char* up_to;
  } cases[] = {
      {5.0 / 14.0 * 100.0, 3, "35,714", "35,714"},
      {2.0 / 14.0 * 100.0, 3, "14,286", "14,286"},
      {12.5, 3, "12,500", "12,5"},
      {100.0, 3, "100,000", "100"},
      {0.0, 3, "0,000", "0"},
      {1.5, 2, "1,50", "1,5"},
      {2.0 / 3.0, 2, "0,67", "0,67"},
      {0.125, 2, "0,13", "0,13"},  // an exact half goes away from zero
      {7.0, 2, "7,00", "7"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DecimalCommaFixed(c.value, c.decimals), c.fixed) << c.value;
    EXPECT_EQ(DecimalCommaUpTo(c.value, c.decimals), c.up_to) << c.value;
  }
}

// A complete subject for the row tests, filled by hand so that no scoring code is involved. The
// name needs quoting, and the times and scores are chosen so that neighbouring columns mostly
// differ.
SubjectResult ExampleSubject() {
  SubjectResult s;
  s.run_id = "0123456789abcdef0123456789abcdef";
  s.subject_number = 3;
  s.complete = true;
  s.started = *ParseIso8601("2026-12-23T16:10:05+03:00");
  s.finished = *ParseIso8601("2026-12-23T16:25:41+03:00");
  s.questionnaire = {Cp866FromUtf8("Петров; \"П\""), "1980", Cp866FromUtf8("высшее"), Cp866FromUtf8("м"), "23.12.26"};
  // Positions 1..9 in turn, then E everywhere: counts 2,17,1,1,1,1,1,0,0.
  s.protocol = "tEesIiwEEEEEEEEEEEEEEEEE";
  // The list counts from 0, the columns from 1: element 0 holds 1001 and belongs to rt1.
  for (int k = 1; k <= 24; ++k) s.response_times_ms.push_back(1000u + static_cast<std::uint32_t>(k));
  const int counts[] = {1, 17, 1, 1, 1, 1, 1, 1, 0};
  // Counts and totals are indexed from 1, hence the shift by one against the plain arrays.
  for (int f = 1; f <= 9; ++f) s.counts[f] = static_cast<std::uint8_t>(counts[f - 1]);
  // The totals agree with the counts above. The lines add neighbours: 1+17+1 = 19, 1+1+1 = 3,
  // 1+1+0 = 2. The types add every third count: 1+1+1 = 3, 17+1+1 = 19, 1+1+0 = 2.
  const int totals[] = {19, 3, 2, 3, 19, 2};
  for (int t = 1; t <= 6; ++t) s.totals[t] = static_cast<std::uint8_t>(totals[t - 1]);
  s.accusation_pct = 87.5;
  s.gcr_pct = 6.0 / 14.0 * 100.0;
  s.independence_index = 1.0;
  s.items_sha256 = "00112233aabbccdd";
  s.program_version = "1.0";
  return s;
}

// Finds a value by its column name, so the tests do not depend on positions. An unknown name
// records a failure, since the empty string returned could otherwise match an expected blank; a
// row shorter than the columns makes at() throw.
std::string Field(const std::vector<std::string>& fields, const std::string& column) {
  const auto& columns = ResultsColumns();
  for (std::size_t i = 0; i < columns.size(); ++i) {
    if (columns[i] == column) return fields.at(i);
  }
  ADD_FAILURE() << "no column " << column;
  return {};
}

TEST(ResultsTable, ACompleteSubjectFillsEveryColumn) {
  const std::vector<std::string> fields = ResultsFields(ExampleSubject());
  ASSERT_EQ(fields.size(), ResultsColumns().size());
  EXPECT_EQ(Field(fields, "subject"), "3");
  EXPECT_EQ(Field(fields, "status"), "complete");
  EXPECT_EQ(Field(fields, "started"), "2026-12-23T16:10:05+03:00");
  EXPECT_EQ(Field(fields, "finished"), "2026-12-23T16:25:41+03:00");
  EXPECT_EQ(Field(fields, "name"), "Петров; \"П\"") << "UTF-8, unquoted until written";
  EXPECT_EQ(Field(fields, "education"), "высшее");
  EXPECT_EQ(Field(fields, "protocol"), "tEesIiwEEEEEEEEEEEEEEEEE");
  const char* factors[] = {"E'", "E", "e", "I'", "I", "i", "M'", "E", "E"};
  for (int k = 1; k <= 9; ++k) EXPECT_EQ(Field(fields, "q" + std::to_string(k)), factors[k - 1]) << k;
  EXPECT_EQ(Field(fields, "q24"), "E");
  EXPECT_EQ(Field(fields, "rt1"), "1001");
  EXPECT_EQ(Field(fields, "rt24"), "1024");
  EXPECT_EQ(Field(fields, "E'"), "1");
  EXPECT_EQ(Field(fields, "E"), "17");
  EXPECT_EQ(Field(fields, "m"), "0");
  EXPECT_EQ(Field(fields, "E_line"), "19");
  EXPECT_EQ(Field(fields, "NP"), "2");
  // The percentages drop trailing zeros (87,5 and not 87,500), while the independence index keeps
  // two decimals (1,00).
  EXPECT_EQ(Field(fields, "accusation_pct"), "87,5");
  EXPECT_EQ(Field(fields, "gcr_pct"), "42,857");
  EXPECT_EQ(Field(fields, "independence"), "1,00");
  EXPECT_EQ(Field(fields, "items_sha256"), "00112233aabbccdd");
  EXPECT_EQ(Field(fields, "program_version"), "1.0");
}

TEST(ResultsTable, AnInterruptedSubjectLeavesTheUnansweredAndTheScoresEmpty) {
  SubjectResult s = ExampleSubject();
  s.complete = false;
  // Six letters and six times are left, while the counts, totals and scores keep their values from
  // the complete subject.
  s.protocol = "tEesIi";
  s.response_times_ms.resize(6);
  // A missing time leaves only its own column blank; the times on either side must not move up.
  s.response_times_ms[2].reset();  // an answer without a time
  const std::vector<std::string> fields = ResultsFields(s);
  ASSERT_EQ(fields.size(), ResultsColumns().size());
  EXPECT_EQ(Field(fields, "status"), "interrupted");
  EXPECT_EQ(Field(fields, "protocol"), "tEesIi");
  EXPECT_EQ(Field(fields, "q6"), "i");
  EXPECT_EQ(Field(fields, "rt2"), "1002");
  EXPECT_EQ(Field(fields, "rt3"), "");
  for (int k = 7; k <= 24; ++k) {
    EXPECT_EQ(Field(fields, "q" + std::to_string(k)), "") << k;
    EXPECT_EQ(Field(fields, "rt" + std::to_string(k)), "") << k;
  }
  // The struct still holds numbers for these columns, so the blanks come from the status alone. A
  // partial score must not be mistaken for a result.
  for (const char* column : {"E'", "E", "m", "E_line", "NP", "accusation_pct", "gcr_pct", "independence"}) {
    EXPECT_EQ(Field(fields, column), "") << column;
  }
  // The digest describes the items shown, so it stays in an interrupted row as well.
  EXPECT_EQ(Field(fields, "items_sha256"), "00112233aabbccdd");
}

TEST(ResultsTable, NoIndependenceIndexWithoutAnyEAnswer) {
  SubjectResult s = ExampleSubject();
  // With no such answer the index has nothing to divide by; the 100.0 must come out as a blank and
  // not as 100,00. With three answers, 2/3 is printed as 0,67.
  s.counts[kESmall] = 0;
  s.independence_index = 100.0;  // the program's mark for "none"
  EXPECT_EQ(Field(ResultsFields(s), "independence"), "");
  s.counts[kESmall] = 3;
  s.independence_index = 2.0 / 3.0;
  EXPECT_EQ(Field(ResultsFields(s), "independence"), "0,67");
}

TEST(ResultsTable, TellsThisTablesHeaderFromAnyOther) {
  const std::string names = JoinedColumns();
  // Only a complete header line counts as ours; the byte-order mark is optional and LF will do for
  // CR LF. Without a line end it cannot be ruled out that more column names follow, so that head
  // is foreign, and so is a file with nothing but the mark.
  const struct {
    const char* what;
    std::string head;
    ResultsFileStart start;
  } cases[] = {
      {"empty", "", ResultsFileStart::Empty},
      {"ours", ResultsHeaderLine(), ResultsFileStart::Ours},
      {"ours without the byte-order mark", names + "\r\n", ResultsFileStart::Ours},
      {"ours with LF", "\xEF\xBB\xBF" + names + "\n", ResultsFileStart::Ours},
      {"only the header, no line end", "\xEF\xBB\xBF" + names, ResultsFileStart::Foreign},
      {"another table", "id;name\r\n1;x\r\n", ResultsFileStart::Foreign},
      {"a longer header", "\xEF\xBB\xBF" + names + ";extra\r\n", ResultsFileStart::Foreign},
      {"a cut header", "\xEF\xBB\xBFrun_id;subject", ResultsFileStart::Foreign},
      {"only the byte-order mark", "\xEF\xBB\xBF", ResultsFileStart::Foreign},
  };
  for (const auto& c : cases) EXPECT_EQ(ClassifyResultsStart(c.head), c.start) << c.what;
}

TEST(ResultsTable, AWrittenRowReadsBackAsItsFields) {
  const std::vector<std::string> fields = ResultsFields(ExampleSubject());
  // The header and the same row twice, so a reader that loses its place at the end of a record
  // fails on the second copy. The example's name brings a semicolon and quotes into the round
  // trip.
  const auto records = ParseCsv(CsvRecord(ResultsColumns()) + CsvRecord(fields) + CsvRecord(fields));
  ASSERT_TRUE(records);
  ASSERT_EQ(records->size(), 3u);
  EXPECT_EQ((*records)[0], ResultsColumns());
  EXPECT_EQ((*records)[2], fields);
}

TEST(ResultsTable, ParseRefusesMalformedText) {
  // A quote inside an unquoted field, a quote never closed, and text after a closing quote.
  // Python's reader accepts all three by default, so this strictness cannot be compared with it
  // below.
  for (const char* text : {"a\"b;c\r\n", "\"open;c\r\n", "\"closed\"x;c\r\n"}) {
    std::string error;
    EXPECT_FALSE(ParseCsv(text, ';', &error)) << text;
    EXPECT_FALSE(error.empty());
  }
}

// The reader and Python's csv module agree on a text full of the hard cases.
TEST(ResultsTable, ReadsAsPythonsCsvModuleDoes) {
  // CR LF and LF ends are mixed, and quoted fields hold both. Four quotes in a row are a field of
  // one quote, two are an empty field, the blank line is a record with no fields, and the last
  // line has no end.
  const std::string text =
      "plain;\"quoted\";\"semi;colon\";\"dou\"\"ble\"\r\n"
      "\"multi\r\nline\";\"lf\nonly\";;\r\n"
      "\r\n"
      "Кириллица;\"\"\"\";\"\"\n"
      "last;row;no;end";
  TempDir dir;
  WriteFile(dir / "in.csv", text);
  // Python prints each record as its number of fields and their hex.
  const std::string script =
      "import csv,sys\n"
      "with open(sys.argv[1], newline='', encoding='utf-8') as f:\n"
      "    for row in csv.reader(f, delimiter=';'):\n"
      "        print(len(row), *(('x' + x.encode().hex()) for x in row))\n";
  WriteFile(dir / "read.py", script);
  const std::string command = "python3 " + (dir / "read.py").string() + " " + (dir / "in.csv").string();
  std::FILE* pipe = ::popen(command.c_str(), "r");
  ASSERT_TRUE(pipe);
  std::string output;
  char buffer[4096];
  // The pipe hands over its output in pieces; a read of zero bytes ends the loop.
  for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, got);
  // pclose gives the exit status of the command, so a missing python3 or a failing script stops
  // the test here instead of showing up as a difference.
  ASSERT_EQ(::pclose(pipe), 0) << "python3 with its csv module is needed";

  Records python;
  std::istringstream lines(output);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream words(line);
    std::size_t count = 0;
    words >> count;
    std::vector<std::string> record;
    // Python puts an x before the hex of each field, so an empty field is still a word that can be
    // read. The count is tested first, so no word is taken beyond it.
    for (std::string hex; record.size() < count && words >> hex;) {
      std::string field;
      // Starts behind the x and needs two digits: "x2c" gives the byte 0x2c, a lone "x" gives an
      // empty field.
      for (std::size_t i = 1; i + 1 < hex.size(); i += 2) {
        field.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
      }
      record.push_back(field);
    }
    // The blank line arrives as a lone 0 and is kept as an empty record.
    python.push_back(record);
  }
  const auto ours = ParseCsv(text);
  ASSERT_TRUE(ours);
  EXPECT_EQ(*ours, python);
  // The fixed number catches the case where both sides agree only because the text or the output
  // was lost.
  EXPECT_EQ(python.size(), 5u);
}

}  // namespace

}  // namespace veld
