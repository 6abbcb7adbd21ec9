#pragma once
// The export's tables as the codebook describes them: the subjects table
// (the columns of results.csv and the export's own), the answers (the
// columns of trials.csv and the subject's status) and the group profile.
// The tables' headers and the SPSS and Stata variables are made from these.
#include <vector>

#include "output/codebook.h"
#include "output/column_definition.h"

namespace veld {

const std::vector<ColumnDefinition>& SubjectColumnDefinitions();
const std::vector<ColumnDefinition>& AnswerColumnDefinitions();
const std::vector<ColumnDefinition>& ProfileColumnDefinitions();

std::vector<CodebookTable> ExportCodebookTables();

}  // namespace veld
