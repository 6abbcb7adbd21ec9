#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "model/run_state.h"

namespace veld {

// The report of the latest subject, renamed on request at the end of a subject.
inline constexpr const char* kReportFileName = "report.doc";
// The interpretation library the report's paragraphs come from.
inline constexpr const char* kLibraryFileName = "interpre.doc";

// The text of each paragraph copied into a report, in report order.
using CopiedParagraphs = std::vector<std::vector<TextLine>>;

// The report's first line (CP866), without its line end.
std::string ReportTitleLine();

// A report's bytes (CP866, CR LF) and what it copied of the library.
struct ReportText {
  std::string bytes;
  CopiedParagraphs paragraphs;
};
// The report with the paragraphs chosen from the library `library_name`;
// nothing is written.
ReportText ComposeReport(const RunState& state, const std::string& library_name);
// Puts a report's bytes in place of `report_name`, whole.
void WriteReportFile(const std::string& report_name, std::string_view bytes);

// Writes report.doc with the paragraphs chosen from interpre.doc; returns
// what it copied of them.
CopiedParagraphs WriteReport(const RunState& state);
// The same report to `report_name` from the library `library_name` (names
// as the file layer takes them).
CopiedParagraphs WriteReport(const RunState& state, const std::string& report_name, const std::string& library_name);

}  // namespace veld
