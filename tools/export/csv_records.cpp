/*
 * Cuts a CSV stream into records and parses each one alone. Next joins lines while a quote stays
 * open, then hands the text to ParseCsv and turns its verdict into fields or an error. ReadLine
 * and Unread share a one-line buffer and the line counter, so a line taken too far is read again
 * by the following call under its own number.
 */
#include "csv_records.h"

#include <array>
#include <string_view>
#include <utility>

#include "cell_text.h"
#include "output/results_table.h"

namespace veld {

namespace {

// The reader's words for what is wrong, as the operator reads them.
std::string InRussian(const std::string& error) {
  static constexpr std::array<std::pair<const char*, const char*>, 3> kWords = {{
      {"a quoted field is never closed", "кавычка не закрыта до конца файла"},
      {"a quote inside an unquoted field", "кавычка внутри поля без кавычек"},
      {"text after a closing quote", "текст после закрывающей кавычки"},
  }};
  // Matched by prefix, so whatever follows the known words is dropped; an error not in the table
  // passes unchanged.
  for (const auto& [english, russian] : kWords) {
    if (error.rfind(english, 0) == 0) return russian;
  }
  return error;
}

}  // namespace

CsvRecordReader::CsvRecordReader(std::istream& in, char separator, RecordStart record_start)
    : in_(in), separator_(separator), record_start_(record_start) {}

bool CsvRecordReader::ReadLine(std::string& line) {
  if (unread_) {
    unread_ = false;
    line = std::move(unread_line_);
  } else {
    bool too_long = false;
    if (!GetBoundedLine(in_, line, kLineBytesLimit, too_long)) return false;
    too_long_ = too_long_ || too_long;
  }
  ++line_;
  return true;
}

void CsvRecordReader::Unread(std::string line) {
  unread_ = true;
  unread_line_ = std::move(line);
  --line_;
}

bool CsvRecordReader::Next(CsvInputRecord& record) {
  record.fields.clear();
  record.error.clear();
  std::string text;
  too_long_ = false;
  if (!ReadLine(text)) return false;
  record.line = line_;
  // A quoted field may hold line ends; the record then goes on, within the
  // bound of one line. The quote is followed piece by piece, so that a long
  // record costs its length.
  CsvQuoteScan scan(separator_);
  scan.Feed(text);
  std::string line;
  while (!too_long_ && scan.QuoteOpen() && ReadLine(line)) {
    if (record_start_ && record_start_(line)) {
      Unread(std::move(line));
      record.error =
          "запись оборвана внутри поля в кавычках; следующая запись читается со строки " + std::to_string(line_ + 1);
      return true;
    }
    // The joining LF counts too: 1,000,000 bytes can take a line of 48,575 and reach 1,048,576
    // exactly; a line of 48,576 is refused.
    if (text.size() + line.size() >= kLineBytesLimit) too_long_ = true;
    if (!too_long_) {
      scan.Feed("\n");
      scan.Feed(line);
      text.append("\n").append(line);
    }
  }
  if (too_long_) {
    record.error = "запись длиннее " + std::to_string(kLineBytesLimit >> 20) + " МиБ: это не строка таблицы";
    return true;
  }

  std::string error;
  // A quote still open at the end of the input arrives here and is left for ParseCsv to report.
  const auto records = ParseCsv(text, separator_, &error);
  if (!records) {
    record.error = InRussian(error);
  } else if (records->size() > 1) {
    record.error = "знак CR посреди строки";
  } else if (!records->empty()) {
    record.fields = std::move(records->front());
  }
  return true;
}

}  // namespace veld
