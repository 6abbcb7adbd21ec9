#pragma once
// The columns of the export's subjects table as SPSS and Stata files carry
// them: the name the workbook and the CSV tables use, the portable name
// (PortableName), the Russian label and how the value is stored, from the
// codebook's description of the table (SubjectColumnDefinitions).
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
  std::string label_ru;
  ColumnKind kind = ColumnKind::Text;
  std::span<const ValueLabel> value_labels;  // a coded column: its values and their codes
};

// Every column of the subjects table, in its order; status (1 complete,
// 2 interrupted) and sex_code (1 m, 2 f) with their value labels.
const std::vector<ExportVariable>& ExportVariables();

}  // namespace veld
