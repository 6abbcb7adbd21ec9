#include "csv_records.h"

namespace veld {

CsvRecordReader::CsvRecordReader(std::istream& in, char separator) : in_(in), separator_(separator) {}

bool CsvRecordReader::ReadLine(std::string& line) {
  if (!std::getline(in_, line)) return false;
  ++line_;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return true;
}

bool CsvRecordReader::Next(CsvRecord& record) {
  record.fields.clear();
  record.error.clear();
  std::string line;
  if (!ReadLine(line)) return false;
  record.line = line_;

  std::string field;
  std::size_t pos = 0;
  for (;;) {
    field.clear();
    if (pos < line.size() && line[pos] == '"') {
      // A quoted field may run over line breaks, which it keeps as CR LF.
      ++pos;
      for (;;) {
        const std::size_t quote = line.find('"', pos);
        if (quote == std::string::npos) {
          field.append(line, pos, std::string::npos);
          if (!ReadLine(line)) {
            record.error = "кавычка не закрыта до конца файла";
            return true;
          }
          field += "\r\n";
          pos = 0;
          continue;
        }
        field.append(line, pos, quote - pos);
        if (quote + 1 < line.size() && line[quote + 1] == '"') {
          field += '"';
          pos = quote + 2;
          continue;
        }
        pos = quote + 1;
        break;
      }
      if (pos < line.size() && line[pos] != separator_) {
        record.error = "текст после закрывающей кавычки в поле " + std::to_string(record.fields.size() + 1);
        return true;
      }
    } else {
      const std::size_t end = line.find(separator_, pos);
      field.assign(line, pos, end == std::string::npos ? std::string::npos : end - pos);
      if (field.find('"') != std::string::npos) {
        record.error = "кавычка внутри поля без кавычек, поле " + std::to_string(record.fields.size() + 1);
        return true;
      }
      pos = end == std::string::npos ? line.size() : end;
    }
    record.fields.push_back(field);
    if (pos >= line.size()) return true;
    ++pos;  // the separator
    if (pos == line.size()) {
      record.fields.emplace_back();
      return true;
    }
  }
}

}  // namespace veld
