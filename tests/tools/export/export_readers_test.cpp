// The export's readers: CSV records one at a time with their line numbers,
// results.csv rows checked field by field, and svod.doc records exactly as
// the program's own WriteSummary writes them.
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "csv_records.h"
#include "model/run_state.h"
#include "output/results_table.h"
#include "output/summary.h"
#include "platform/pc/cp866.h"
#include "results_reader.h"
#include "scoring/tally.h"
#include "summary_reader.h"
#include "support/scratch_directory.h"

namespace veld {

namespace {

// Collects malformed records along with sound ones, since Next returns true for both and puts the
// fault in the record's error. False means the input has ended.
std::vector<CsvInputRecord> ReadAll(const std::string& text) {
  std::istringstream in(text);
  CsvRecordReader reader(in, ';');
  std::vector<CsvInputRecord> records;
  CsvInputRecord record;
  while (reader.Next(record)) records.push_back(record);
  return records;
}

TEST(CsvRecords, QuotedFieldsLineBreaksAndLineNumbers) {
  const auto records = ReadAll("a;\"b;c\";\"say \"\"hi\"\"\"\r\n\"two\r\nlines\";;\r\nlast;\n");
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(records[0].fields, (std::vector<std::string>{"a", "b;c", "say \"hi\""}));
  EXPECT_EQ(records[0].line, 1);
  EXPECT_EQ(records[1].fields, (std::vector<std::string>{"two\r\nlines", "", ""}));
  EXPECT_EQ(records[2].line, 4) << "a quoted line break moves the line count on";
  EXPECT_EQ(records[2].fields, (std::vector<std::string>{"last", ""}));
}

TEST(CsvRecords, AMalformedRecordIsReportedAndReadingGoesOn) {
  struct Case {
    const char* text;
    const char* error;
  };
  const Case cases[] = {
      {"a\"b;c\r\nnext\r\n", "кавычка внутри поля"},
      {"\"a\"b;c\r\nnext\r\n", "текст после закрывающей кавычки"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const auto records = ReadAll(c.text);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_NE(records[0].error.find(c.error), std::string::npos) << records[0].error;
    EXPECT_EQ(records[1].fields, std::vector<std::string>{"next"});
    EXPECT_EQ(records[1].line, 2);
  }
  // An open quote is different: it runs to the end of the input, so "more" gets no record of its
  // own and two records come back, not three.
  const auto unclosed = ReadAll("ok\r\n\"never closed\r\nmore\r\n");
  ASSERT_EQ(unclosed.size(), 2u);
  EXPECT_NE(unclosed[1].error.find("не закрыта"), std::string::npos);
}

// A row of results.csv's columns for a complete subject answering `protocol`.
std::string ResultsText(const std::string& protocol, const std::string& change_column = "",
                        const std::string& change_to = "") {
  // The two tables run in parallel: the place of a letter in codes is the place of its name in
  // kNames and of its tally in counts, so t stands for E' and w for M'. The protocol may hold just
  // these nine letters, because the place found is used as an index unchecked.
  static const char* const kNames[] = {"E'", "E", "e", "I'", "I", "i", "M'", "M", "m"};
  const std::string codes = "tEesIiwMm";
  std::vector<std::string> row = {std::string(32, 'c'),
                                  "1",
                                  "complete",
                                  "2026-12-23T10:00:00+03:00",
                                  "2026-12-23T10:20:00+03:00",
                                  "Имя",
                                  "1990",
                                  "",
                                  "",
                                  "",
                                  protocol};
  int counts[9] = {};
  for (char code : protocol) ++counts[codes.find(code)];
  for (char code : protocol) row.push_back(kNames[codes.find(code)]);
  // Together with the 24 answers before them, these times fill the row by position, so the
  // protocol must have 24 letters for the later values to fall under their own columns.
  for (int k = 0; k < 24; ++k) row.push_back("800");
  for (int count : counts) row.push_back(std::to_string(count));
  const int* c = counts;
  // The first three sums add up counts that share a letter (E', E, e), the last three add up
  // counts that share a form (E', I', M').
  for (int sum : {c[0] + c[1] + c[2], c[3] + c[4] + c[5], c[6] + c[7] + c[8], c[0] + c[3] + c[6], c[1] + c[4] + c[7],
                  c[2] + c[5] + c[8]}) {
    row.push_back(std::to_string(sum));
  }
  for (const char* value : {"25", "0", "1,00", "", "1.0"}) row.push_back(value);
  std::string header, line;
  for (std::size_t i = 0; i < ResultsColumns().size(); ++i) {
    std::string value = row[i];
    // The value is swapped after the counts and sums have been worked out, so a single cell
    // disagrees with the rest. A bad protocol such as EEEx therefore comes in through change_to
    // and never reaches the index lookups above.
    if (ResultsColumns()[i] == change_column) value = change_to;
    header += (i ? ";" : "") + ResultsColumns()[i];
    line += (i ? ";" : "") + value;
  }
  return "\xEF\xBB\xBF" + header + "\r\n" + line + "\r\n";
}

// Folds the reader's outcomes into one string: a header fault with its prefix, "no row" at the end
// of input, the row's own error, or an empty string for a sound row. The row stays with the
// caller, who can look at its fields and notes.
std::string RowVerdict(const std::string& text, GroupRow& row) {
  std::istringstream in(text);
  ResultsFileReader reader(in, "results.csv");
  std::string error;
  if (!reader.ReadHeader(error)) return "header: " + error;
  if (!reader.Next(row, error)) return "no row";
  return error;
}

TEST(ResultsRows, SoundRowIsReadAndScoresAreCheckedAgainstTheProtocol) {
  const std::string protocol = "tEesIiwMmtEesIiwMmtEesIi";
  GroupRow row;
  EXPECT_EQ(RowVerdict(ResultsText(protocol), row), "");
  // The fifth letter of the protocol is I.
  EXPECT_EQ(row.Field("q5"), "I");
  EXPECT_TRUE(row.notes.empty());

  // Counts that the program's scoring does not give for the protocol, and
  // sums that do not match the counts, are kept but flagged.
  EXPECT_EQ(RowVerdict(ResultsText(protocol, "E'", "4"), row), "");
  // The protocol gives E' three times, so 4 makes the total 25. The sums in the row were built
  // from 3 and no longer fit either, but the list is compared whole: no third note about them may
  // appear.
  EXPECT_EQ(row.notes,
            (std::vector<std::string>{"числа ответов в сумме 25, а не 24", "числа ответов не те, что даёт протокол"}));
  // The true sum is 8 (3 + 3 + 2). The same row object is used again, so this also shows that the
  // notes of the previous read are cleared.
  EXPECT_EQ(RowVerdict(ResultsText(protocol, "NP", "9"), row), "");
  EXPECT_EQ(row.notes, std::vector<std::string>{"суммы не сходятся с числами ответов"});
}

TEST(ResultsRows, MalformedFieldsAreNamed) {
  const std::string protocol(24, 'E');
  struct Case {
    const char* column;
    const char* value;
    const char* error;
  };
  const Case cases[] = {
      {"run_id", "ABC", "run_id"},
      {"subject", "0", "subject"},
      {"status", "done", "status"},
      {"started", "23.12.2026", "started"},
      {"protocol", "EEEx", "protocol"},
      {"q3", "X", "q3"},
      {"rt2", "1,5", "rt2"},
      {"E", "", "пусто у полного"},
      {"gcr_pct", "35.7", "десятичной запятой"},
  };
  // Each case spoils one column of an otherwise sound row, so the error can come from nowhere
  // else.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.column);
    GroupRow row;
    EXPECT_NE(RowVerdict(ResultsText(protocol, c.column, c.value), row).find(c.error), std::string::npos);
  }
  GroupRow row;
  // Missing columns are caught in ReadHeader, before a row is asked for.
  EXPECT_NE(RowVerdict("run_id;subject\r\n", row).find("нет столбца"), std::string::npos);
}

TEST(SummaryRecords, RecordsWrittenByTheProgramAreReadBack) {
  // WriteSummary is given no path, yet its file is read back from this directory, so the directory
  // has to be set up before the first record is written.
  ScratchDirectory dir;
  const std::string protocols[] = {std::string(24, 't'), "tEesIiwMmtEesIiwMmtEesIi"};
  for (const std::string& protocol : protocols) {
    RunState state;
    // The second letter tells the two protocols apart: t in the first, E in the other, whose
    // subject gets an empty name.
    state.Subject.Name = Cp866FromUtf8(protocol[1] == 't' ? "Первая Ю.Ю." : "");
    // RunState numbers the answers from 1, the string from 0. TallyFactors has to follow this loop
    // and precede WriteSummary, as it works from these answers.
    for (std::size_t k = 1; k <= 24; ++k) state.Protocol[k] = static_cast<ResponseCode>(protocol[k - 1]);
    TallyFactors(state);
    WriteSummary(state);
  }
  // A damaged record between them, and the text end mark the program leaves.
  std::string bytes = ReadBytes(dir.path() / "svod.doc");
  // Searching from offset 1 skips the label that opens the first record and finds the start of the
  // second.
  const std::size_t second = bytes.find(Cp866FromUtf8(" Фамилия"), 1);
  bytes.insert(second, Cp866FromUtf8(" Фамилия      : Сломанная\r\nЛиния Е= x\r\n\r\n"));
  bytes += "\x1A" + Cp866FromUtf8(" Фамилия      : За концом\r\n");

  std::istringstream in(bytes);
  SummaryFileReader reader(in, "svod.doc");
  GroupRow row;
  std::string error;
  ASSERT_TRUE(reader.Next(row, error));
  EXPECT_EQ(error, "");
  EXPECT_EQ(row.Field("name"), "Первая Ю.Ю.");
  EXPECT_EQ(row.Field("E'"), "24");
  EXPECT_EQ(row.Field("OD"), "24");
  EXPECT_EQ(row.Field("E_line"), "24");
  EXPECT_TRUE(row.notes.empty());

  // A damaged record still makes Next return true, with the fault in error, so a caller must check
  // both. It also takes a record number: this is 2 and the sound one after it is 3.
  ASSERT_TRUE(reader.Next(row, error));
  EXPECT_NE(error.find("вторая строка"), std::string::npos);
  EXPECT_EQ(row.source_line, 5);
  EXPECT_EQ(row.source_record, 2);

  ASSERT_TRUE(reader.Next(row, error));
  EXPECT_EQ(error, "");
  EXPECT_EQ(row.Field("name"), "");
  EXPECT_EQ(row.source_record, 3);
  EXPECT_EQ(row.source_line, 8);
  // The protocol is the nine letters twice and then the first six again, so t and E occur three
  // times, w and m twice.
  const std::vector<std::string> counts = {row.Field("E'"), row.Field("E"), row.Field("M'"), row.Field("m")};
  EXPECT_EQ(counts, (std::vector<std::string>{"3", "3", "2", "2"}));
  EXPECT_EQ(row.Field("NP"), "8");

  EXPECT_FALSE(reader.Next(row, error)) << "nothing is read behind the Ctrl-Z";
}

// What a power cut leaves at the end of a file, with the next subject's
// data behind it as the program appends it: the damaged record is reported
// with its line, and every later one is read.
TEST(TornTails, AResultsRowCutInsideAQuotedFieldHidesNoLaterRow) {
  SubjectResult result;
  result.run_id = "0123456789abcdef0123456789abcdef";
  result.protocol = "tE";
  result.response_times_ms = {std::nullopt, std::nullopt};
  // The semicolon forces quotes around the name, which is what the cut below needs.
  result.questionnaire.Name = Cp866FromUtf8("Иванов; Иван");  // quoted in the file
  const std::string first = CsvRecord(ResultsFields(result));
  std::string later;
  for (unsigned subject = 2; subject <= 4; ++subject) {
    result.subject_number = subject;
    // The quotes in these names are doubled in the file, so a quote left open by the torn row
    // meets more quotes in every later row, the hardest case for finding the rows again.
    result.questionnaire.Name = Cp866FromUtf8("Пётр \"Большой\"");
    later += CsvRecord(ResultsFields(result));
  }
  // Each of these letters is two bytes in UTF-8, so four bytes keep two letters and the cut falls
  // inside the open quote.
  const std::string torn = first.substr(0, first.find("Иванов") + 4);
  // The tail is tried with a plain line break and with a closing quote before it. The second makes
  // the row well-formed CSV, but it ends at the name, so it must still be reported.
  for (const std::string& between : {std::string("\r\n"), std::string("\"\r\n")}) {
    SCOPED_TRACE(between);
    std::istringstream in(ResultsHeaderLine() + torn + between + later);
    ResultsFileReader reader(in, "results.csv");
    std::string error;
    ASSERT_TRUE(reader.ReadHeader(error)) << error;
    GroupRow row;
    ASSERT_TRUE(reader.Next(row, error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(row.source_line, 2);
    for (const std::string subject : {"2", "3", "4"}) {
      ASSERT_TRUE(reader.Next(row, error));
      EXPECT_EQ(error, "") << subject;
      EXPECT_EQ(row.Field("subject"), subject);
      EXPECT_EQ(row.source_line, std::stoi(subject) + 1);
    }
    EXPECT_FALSE(reader.Next(row, error));
  }
}

TEST(TornTails, ASummaryRecordCutShortHidesNoLaterRecord) {
  ScratchDirectory dir;
  RunState state;
  state.Subject.Name = Cp866FromUtf8("Первая");
  for (std::size_t k = 1; k <= 24; ++k) state.Protocol[k] = 't';
  TallyFactors(state);
  WriteSummary(state);
  const std::string record = ReadBytes(dir.path() / "svod.doc");
  // The tails are cut in bytes. CP866 has one byte per character, so the first ten end inside the
  // label of the name line.
  const struct {
    const char* what;
    std::string tail;
  } cases[] = {
      {"cut in its name line", record.substr(0, 10)},
      {"cut in its counts line", record.substr(0, record.size() - 20)},
      {"a tail of NUL bytes", std::string(300, '\0')},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts again from one good record plus its tail, which is why exactly three
    // records are expected below: good, damaged, good.
    WriteBytes(dir.path() / "svod.doc", record + c.tail);
    WriteSummary(state);  // the next subject's record, as the program appends it
    std::istringstream in(ReadBytes(dir.path() / "svod.doc"));
    SummaryFileReader reader(in, "svod.doc");
    GroupRow row;
    std::string error;
    ASSERT_TRUE(reader.Next(row, error));
    EXPECT_EQ(error, "");
    ASSERT_TRUE(reader.Next(row, error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(row.source_line, 5);
    ASSERT_TRUE(reader.Next(row, error));
    EXPECT_EQ(error, "");
    EXPECT_EQ(row.Field("name"), "Первая");
    EXPECT_FALSE(reader.Next(row, error));
  }
}

}  // namespace

}  // namespace veld
