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
  for (const auto& [english, russian] : kWords) {
    if (error.rfind(english, 0) == 0) return russian;
  }
  return error;
}

// Whether a quoted field is still open at the end of `text`: only a quote
// at a field's start opens one (a stray quote elsewhere is the reader's to
// refuse), and inside one a doubled quote is a quote.
bool QuoteOpen(std::string_view text, char separator) {
  bool quoted = false;
  bool field_start = true;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (quoted) {
      if (c != '"') continue;
      if (i + 1 < text.size() && text[i + 1] == '"') {
        ++i;
        continue;
      }
      quoted = false;
    } else if (c == '"' && field_start) {
      quoted = true;
    }
    field_start = !quoted && (c == separator || c == '\n');
  }
  return quoted;
}

}  // namespace

CsvRecordReader::CsvRecordReader(std::istream& in, char separator) : in_(in), separator_(separator) {}

bool CsvRecordReader::ReadLine(std::string& line) {
  bool too_long = false;
  if (!GetBoundedLine(in_, line, kLineBytesLimit, too_long)) return false;
  too_long_ = too_long_ || too_long;
  ++line_;
  return true;
}

bool CsvRecordReader::Next(CsvInputRecord& record) {
  record.fields.clear();
  record.error.clear();
  std::string text;
  too_long_ = false;
  if (!ReadLine(text)) return false;
  record.line = line_;
  // A quoted field may hold line ends; the record then goes on, within the
  // bound of one line.
  std::string line;
  while (!too_long_ && QuoteOpen(text, separator_) && ReadLine(line)) {
    if (text.size() + line.size() >= kLineBytesLimit) too_long_ = true;
    if (!too_long_) text.append("\n").append(line);
  }
  if (too_long_) {
    record.error = "запись длиннее " + std::to_string(kLineBytesLimit >> 20) + " МиБ: это не строка таблицы";
    return true;
  }

  std::string error;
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
