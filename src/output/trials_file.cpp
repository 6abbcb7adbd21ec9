/*
 * Joins all of a subject's item rows into one string before the table is opened, so that they go
 * out in a single append or not at all.
 */
#include "output/trials_file.h"

#include "output/results_file.h"
#include "output/table_file.h"
#include "output/trials_table.h"

namespace veld {

void CheckTrialsFile() { CheckTableFile(kTrialsFileName, TrialsColumns()); }

void WriteTrialsRows(const RunState& state, bool complete) {
  AppendTrialsRows(kTrialsFileName, SubjectResultOf(state, complete, state.SubjectFinished));
}

std::string TrialsRecords(const SubjectResult& result) {
  std::string records;
  for (const std::vector<std::string>& row : TrialsRows(result)) records += CsvRecord(row);
  return records;
}

void AppendTrialsRows(const std::string& file_name, const SubjectResult& result) {
  const std::string records = TrialsRecords(result);
  // Going on without rows would still create an absent table, holding nothing but its header.
  if (records.empty()) return;
  AppendTableRecords(file_name, TrialsColumns(), records);
}

}  // namespace veld
