#pragma once
// The trials.csv beside a results.csv: where each subject's rows begin, so
// that they are read when the subject's row is, in the memory of one
// subject's rows whatever the file's size.
#include <fstream>
#include <string>
#include <unordered_map>
#include <vector>

namespace veld {

class TrialsIndex {
 public:
  // Indexes `path`; false when it is absent or not a trials.csv (`error`
  // then says why, empty when the file is simply not there).
  bool Open(const std::string& path, std::string& error);
  // The rows of one subject, their fields in TrialsColumns() order; none
  // when the file has no rows for it.
  std::vector<std::vector<std::string>> RowsOf(const std::string& run_id, const std::string& subject);

 private:
  std::ifstream in_;
  std::vector<std::size_t> column_of_field_;
  std::size_t field_count_ = 0;
  std::unordered_map<std::string, std::streamoff> first_row_;
};

}  // namespace veld
