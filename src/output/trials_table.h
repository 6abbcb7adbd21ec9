#pragma once
// trials.csv: one row per answered item of a subject, the long form of the
// item-level data with how each answer came at the screen. Built from the
// same record as the subject's results.csv row; no files here.
#include <string>
#include <vector>

#include "output/column_definition.h"
#include "output/results_table.h"

namespace veld {

// The columns, in their order, as the codebook describes them.
const std::vector<ColumnDefinition>& TrialsColumnDefinitions();
const std::vector<std::string>& TrialsColumns();

// The subject's item rows (fields in column order, UTF-8, unquoted), one
// per answered item that has its trial; none for a protocol from paper.
std::vector<std::vector<std::string>> TrialsRows(const SubjectResult& subject);

// The GCR key's factors for an item ("M' E M"), empty when it has none.
std::string GcrKeyFactors(int picture);

}  // namespace veld
