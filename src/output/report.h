#pragma once
#include <string>
#include <vector>

#include "model/run_state.h"

namespace veld {

// The report of the latest subject, renamed on request at the end of a subject.
inline constexpr const char* kReportFileName = "report.doc";
// The interpretation library the report's paragraphs come from.
inline constexpr const char* kLibraryFileName = "interpre.doc";

// The text of each paragraph copied into a report, in report order.
using CopiedParagraphs = std::vector<std::vector<TextLine>>;

// Writes report.doc with the paragraphs chosen from interpre.doc; returns
// what it copied of them.
CopiedParagraphs WriteReport(const RunState& state);
// The same report to `report_name` from the library `library_name` (names
// as the file layer takes them).
CopiedParagraphs WriteReport(const RunState& state, const std::string& report_name, const std::string& library_name);

}  // namespace veld
