#pragma once
// The columns of the export's subjects table, one entry each: the name the
// workbook and the CSV tables use (results.csv's own, then the export's
// additions), the portable name that SPSS and Stata files use (ASCII, a
// letter first, at most 32 characters, unique regardless of case), the
// Russian label, and how the value is stored. The codebook takes its names
// from here.
#include <span>
#include <string>
#include <vector>

#include "group_row.h"

namespace veld {

struct ValueLabel {
  int code;
  const char* text;  // the value as the tables write it
};

struct ExportVariable {
  std::string name;           // as in results.csv and the workbook
  std::string portable_name;  // as in the .sav and .dta files
  std::string label_ru;       // at most 80 bytes of UTF-8: Stata's limit
  ColumnKind kind = ColumnKind::Text;
  std::span<const ValueLabel> value_labels;  // a coded column: its values and their codes
};

// status: complete, interrupted; sex_code: m, f.
std::span<const ValueLabel> StatusLabels();
std::span<const ValueLabel> SexCodeLabels();

// Every column of the subjects table, in its order.
const std::vector<ExportVariable>& ExportVariables();

// The portable name of a factor count: the factor's line and type, as the
// line and type sums name them (E' is E_OD: it counts into E_line and OD).
std::string PortableFactorName(std::size_t factor);

}  // namespace veld
