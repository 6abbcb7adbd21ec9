#pragma once
// trials.csv in the working directory, beside results.csv and of the same
// form: one row per answered item, a subject's rows appended in one write
// forced to the disk as the subject's results.csv row is written.
#include <string>

#include "model/run_state.h"
#include "output/results_table.h"

namespace veld {

inline constexpr const char* kTrialsFileName = "trials.csv";

// Before a subject starts: an existing trials.csv must be this program's
// table and writable, or the fatal I/O check ends the run, the file untouched.
void CheckTrialsFile();

// Appends the rows of the items the subject under way answered, complete or
// interrupted; nothing when it answered none.
void WriteTrialsRows(const RunState& state, bool complete);

// The record's item rows, each with its CR LF; empty when it has no trials.
std::string TrialsRecords(const SubjectResult& result);

// Appends the record's item rows to the table `file_name` (created with its
// header when absent); nothing when the record has no trials.
void AppendTrialsRows(const std::string& file_name, const SubjectResult& result);

}  // namespace veld
