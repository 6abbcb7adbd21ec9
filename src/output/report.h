#pragma once
#include "model/run_state.h"

namespace veld {

// The report of the latest subject, renamed on request at the end of a subject.
inline constexpr const char* kReportFileName = "report.doc";
// The interpretation library the report's paragraphs come from.
inline constexpr const char* kLibraryFileName = "interpre.doc";

// Writes report.doc with the paragraphs chosen from interpre.doc.
void WriteReport(const RunState& state);

}  // namespace veld
