#pragma once
#include <string>

#include "model/run_state.h"

namespace veld {

// The cumulative summary of every subject tested in the directory.
inline constexpr const char* kSummaryFileName = "svod.doc";

// Appends the subject's four-line record to svod.doc.
void WriteSummary(const RunState& state);
// The same to another summary file (a name as the file layer takes it).
void WriteSummary(const RunState& state, const std::string& file_name);

}  // namespace veld
