#pragma once
#include <string>

#include "model/run_state.h"

namespace veld {

// The cumulative summary of every subject tested in the directory.
inline constexpr const char* kSummaryFileName = "svod.doc";

struct TextFile;
struct AppendStart;

// The subject's four-line record (CP866, CR LF).
std::string SummaryRecord(const RunState& state);
// Opens the summary `file_name` for appending, creating it when absent; a
// Ctrl-Z near its end is cut off first (TextAppend).
AppendStart OpenSummaryForAppending(TextFile& file, const std::string& file_name);

// Appends the subject's four-line record to svod.doc.
void WriteSummary(const RunState& state);
// The same to another summary file (a name as the file layer takes it).
void WriteSummary(const RunState& state, const std::string& file_name);

}  // namespace veld
