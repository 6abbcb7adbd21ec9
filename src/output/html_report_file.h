#pragma once
// Writing a subject's HTML report into its own file.
#include <string>
#include <string_view>

#include "output/html_report.h"

namespace veld {

// The directory of the reports, beside the other files of the program.
inline constexpr const char* kReportsDirectory = "reports";

// Writes the report as <directory>/<YYYY-MM-DD>_<HHMMSS>_<name>.html, with
// "-2", "-3", … before ".html" when that name is taken: never replacing a
// file, never leaving half a report. The directory is made when absent.
// Returns the path written (UTF-8); a failure ends the program through the
// fatal I/O check.
std::string WriteHtmlReport(const HtmlReport& report, const std::string& directory = kReportsDirectory);
// The same under <directory>/<stem>.html (or <stem>-2.html, …), for a tool
// that names its reports itself.
std::string WriteHtmlReport(const HtmlReport& report, const std::string& directory, const std::string& stem);
// The same for a document already made.
std::string WriteHtmlDocument(std::string_view document, const std::string& directory, const std::string& stem);
// The names <directory>/<stem>.html, <stem>-2.html, … in the order they are
// taken (UTF-8); `suffix` 1 is the plain name.
std::string HtmlReportPath(const std::string& directory, const std::string& stem, int suffix);
// Whether one of the names taken in order holds exactly `document`.
bool HtmlDocumentPresent(std::string_view document, const std::string& directory, const std::string& stem);

}  // namespace veld
