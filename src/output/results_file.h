#pragma once
// results.csv in the working directory: one row per subject, appended as the
// subject ends, beside svod.doc. Written through the same file layer, one
// row in one write forced to the disk; the file is created (with its header)
// only when absent and is otherwise only ever appended to.
#include <cstdint>
#include <string>
#include <string_view>

#include "model/run_state.h"
#include "output/results_table.h"

namespace veld {

inline constexpr const char* kResultsFileName = "results.csv";

// Before a subject starts: an existing results.csv must be this program's
// table and writable, or the fatal I/O check ends the run, the file untouched.
void CheckResultsFile();
// The same for another table (a name as the file layer takes it).
void CheckResultsFile(const std::string& file_name);

// A new subject: its number, and nothing answered or timed yet.
void BeginSubjectRecord(RunState& state);

// The first 16 hex digits of the SHA-256 of question.dat followed by
// answer.dat.
std::string ItemsDigest();

// The subject's data as the table's record.
SubjectResult SubjectResultOf(const RunState& state, bool complete, const WallTime& finished);

// The subject's test is over: it is no longer under way, and its end is
// now (the moment its row and its HTML report name).
void EndSubjectRecord(RunState& state);

// Appends the subject's row, complete or (Esc, the window closed)
// interrupted; the subject is no longer under way afterwards.
void WriteResultsRow(RunState& state, bool complete);

// Appends one row to the table `file_name`, creating it with its header
// when absent; the fatal I/O check when it is not this program's table.
void AppendResultsRow(const std::string& file_name, const SubjectResult& result);

}  // namespace veld
