#pragma once
// Reading a CSV file one record at a time, so that a file of any size is
// read in the memory of one record, in time linear in its length. The records are cut from the text line
// by line (a record goes on while a quoted field is open) and their fields
// read by the results table's own CSV reader.
#include <istream>
#include <string>
#include <string_view>
#include <vector>

namespace veld {

struct CsvInputRecord {
  std::vector<std::string> fields;  // none for a blank line
  int line = 0;                     // the line the record begins on, 1-based
  std::string error;                // why the record is malformed; empty when it is sound
};

class CsvRecordReader {
 public:
  // `record_start`, when given, tells a line that can only begin a record:
  // a record whose quote is still open there was cut short (a power cut),
  // and is reported as torn while reading goes on at that line.
  using RecordStart = bool (*)(std::string_view line);
  CsvRecordReader(std::istream& in, char separator, RecordStart record_start = nullptr);
  // The next record; false at the end of the input. A malformed record comes
  // with its error, and reading goes on after it.
  bool Next(CsvInputRecord& record);

 private:
  bool ReadLine(std::string& line);

  void Unread(std::string line);

  std::istream& in_;
  char separator_;
  RecordStart record_start_;
  int line_ = 0;
  bool unread_ = false;
  std::string unread_line_;
  bool too_long_ = false;
};

}  // namespace veld
