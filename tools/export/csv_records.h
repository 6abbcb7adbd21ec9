#pragma once
// Reading a CSV file one record at a time (RFC 4180: fields quoted where they
// hold the separator, a quote or a line break, quotes doubled), so that a
// file of any size is read in the memory of one record.
#include <istream>
#include <string>
#include <vector>

namespace veld {

struct CsvRecord {
  std::vector<std::string> fields;
  int line = 0;         // the line the record begins on, 1-based
  std::string error;    // why the record is malformed; empty when it is sound
};

class CsvRecordReader {
 public:
  CsvRecordReader(std::istream& in, char separator);
  // The next record; false at the end of the input. A malformed record comes
  // with its error, and reading goes on at the next line.
  bool Next(CsvRecord& record);

 private:
  bool ReadLine(std::string& line);

  std::istream& in_;
  char separator_;
  int line_ = 0;
};

}  // namespace veld
