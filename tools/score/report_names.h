#pragma once
// Names for the reports of many protocols in one directory: safe on any
// file system, telling whose report it is, never one that exists already.
#include <string>
#include <string_view>

namespace veld {

// "0007_Иванов_И_И": the protocol's line number and the subject's name with
// everything but letters, digits and '-' turned to '_' (at most 40 letters);
// "0007_испытуемый" for a name with nothing left.
std::string ReportStem(int line_number, std::string_view name_utf8);

// The first of DIR/STEM.doc, DIR/STEM-2.doc, … for which neither the .doc
// nor the .html of that name exists.
std::string FreeReportStem(const std::string& directory, const std::string& stem);

}  // namespace veld
