#pragma once
// The rows of a results.csv (UTF-8 with or without its byte-order mark, ';',
// RFC 4180 quoting, decimal comma), one at a time, checked field by field.
#include <istream>
#include <string>
#include <vector>

#include "csv_records.h"
#include "group_row.h"

namespace veld {

class ResultsFileReader {
 public:
  ResultsFileReader(std::istream& in, std::string file_name);
  // The header: every column of results.csv must be there (in any order,
  // others are ignored). False, with `error`, when it is not such a table.
  bool ReadHeader(std::string& error);
  // The next row; false at the end. A malformed row comes with `error` set
  // (and row.source_line its line): it must not be used.
  bool Next(GroupRow& row, std::string& error);

 private:
  CsvRecordReader records_;
  std::string file_name_;
  std::vector<std::size_t> column_of_field_;  // for each ResultsColumns() entry, its field in the file
  std::size_t field_count_ = 0;
  int rows_ = 0;
};

// What is malformed in a row's fields (empty: nothing): a field that is not
// of its column's form, or scores missing from a complete row.
std::string ResultsRowError(const GroupRow& row);

// Notes, for a row that is kept: sums that do not match the counts, counts
// that the program's scoring does not give for the protocol, q columns that
// do not match the protocol.
void NoteScoreMismatches(GroupRow& row);

// The nine codes' factors in the order of their codes: the response code of
// a factor name of results.csv, 0 for none.
ResponseCode CodeOfFactorName(const std::string& name);

}  // namespace veld
