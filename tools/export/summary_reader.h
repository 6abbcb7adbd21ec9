#pragma once
// The records of a legacy svod.doc (CP866, CR LF, four lines each: the name,
// the six sums, the nine counts, an empty line), one at a time. The readable
// text ends at a Ctrl-Z, as for the program.
#include <istream>
#include <string>

#include "group_row.h"

namespace veld {

class SummaryFileReader {
 public:
  SummaryFileReader(std::istream& in, std::string file_name);
  // The next record as a row of the results.csv columns it has (name,
  // status, counts, sums); false at the end. A malformed record comes with
  // `error` set and must not be used; reading goes on at the next record.
  bool Next(GroupRow& row, std::string& error);

 private:
  bool ReadLine(std::string& line);
  bool PeekLine(std::string& line);

  std::istream& in_;
  std::string file_name_;
  int line_ = 0;
  int records_ = 0;
  bool ended_ = false;
  bool peeked_ = false;
  std::string peeked_line_;
};

}  // namespace veld
