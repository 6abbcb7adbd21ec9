/*
 * Finds one subject's trial rows by file offset instead of keeping the table in memory. Open has
 * to succeed first: it matches the expected columns to the header by name, so their order in the
 * file is free, then scans the file once and keeps the offset where each run and subject pair
 * first appears. RowsOf seeks to that offset on the same open stream and reads until the pair
 * changes or a row is malformed.
 */
#include "trials_index.h"

#include <map>

#include "csv_records.h"
#include "group_tables.h"
#include "output/results_table.h"
#include "output/trials_table.h"

namespace veld {

bool TrialsIndex::Open(const std::string& path, std::string& error) {
  error.clear();
  in_.open(path, std::ios::binary);
  if (!in_) return false;
  CsvRecordReader reader(in_, ';');
  CsvInputRecord record;
  if (!reader.Next(record) || !record.error.empty() || record.fields.empty()) {
    error = path + ": нет строки заголовка trials.csv";
    return false;
  }
  if (record.fields[0].rfind(kUtf8Bom, 0) == 0) record.fields[0].erase(0, kUtf8Bom.size());
  std::map<std::string, std::size_t> position;
  for (std::size_t i = 0; i < record.fields.size(); ++i) position.emplace(record.fields[i], i);
  for (const std::string& column : TrialsColumns()) {
    const auto found = position.find(column);
    if (found == position.end()) {
      error = path + ": это не trials.csv, в заголовке нет столбца " + column;
      return false;
    }
    column_of_field_.push_back(found->second);
  }
  field_count_ = record.fields.size();
  for (;;) {
    // Taken before the read, so it is the start of the record; emplace below keeps the first
    // offset of a pair and ignores those of its later rows.
    const std::streamoff offset = in_.tellg();
    if (!reader.Next(record)) break;
    if (!record.error.empty() || record.fields.size() != field_count_) continue;
    first_row_.emplace(record.fields[column_of_field_[0]] + ";" + record.fields[column_of_field_[1]], offset);
  }
  return true;
}

std::vector<std::vector<std::string>> TrialsIndex::RowsOf(const std::string& run_id, const std::string& subject) {
  std::vector<std::vector<std::string>> rows;
  const auto found = first_row_.find(run_id + ";" + subject);
  if (found == first_row_.end()) return rows;
  // The scan in Open, or an earlier call, may have run into the end of the file; seekg does
  // nothing while the stream's fail bit is set.
  in_.clear();
  in_.seekg(found->second);
  CsvRecordReader reader(in_, ';');
  CsvInputRecord record;
  // A subject's rows go out in one write: they follow one another.
  while (reader.Next(record)) {
    if (!record.error.empty() || record.fields.size() != field_count_) break;
    if (record.fields[column_of_field_[0]] != run_id || record.fields[column_of_field_[1]] != subject) break;
    std::vector<std::string> fields;
    for (const std::size_t field : column_of_field_) fields.push_back(std::move(record.fields[field]));
    rows.push_back(std::move(fields));
  }
  return rows;
}

}  // namespace veld
