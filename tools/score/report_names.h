#pragma once
// Names for the reports of many protocols in one directory: safe on any
// file system, telling whose report it is, never one that exists already.
#include <string>
#include <string_view>

namespace veld {

// "0007_Иванов_И_И_": the protocol's line number and the subject's name made
// safe as the HTML report's file names are (SafeSubjectName).
std::string ReportStem(int line_number, std::string_view name_utf8);

// The first of STEM, STEM-2, … for which neither DIR/….doc nor DIR/….html
// exists.
std::string FreeReportStem(const std::string& directory, const std::string& stem);

}  // namespace veld
