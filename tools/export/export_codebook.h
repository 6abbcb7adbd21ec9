#pragma once
// The export's tables as the codebook describes them: the subjects table
// (the columns of results.csv and the export's own), the answers (the
// columns of trials.csv and the subject's status) and the group profile.
// The tables' headers and the SPSS and Stata variables are made from these.
#include <vector>

#include "output/codebook.h"
#include "output/column_spec.h"

namespace veld {

const std::vector<ColumnSpec>& SubjectColumnSpecs();
const std::vector<ColumnSpec>& AnswerColumnSpecs();
const std::vector<ColumnSpec>& ProfileColumnSpecs();

std::vector<CodebookTable> ExportCodebookTables();

}  // namespace veld
