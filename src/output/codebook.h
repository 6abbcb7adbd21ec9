#pragma once
// codebook.csv: every column of the program's tables (and of the tables the
// laboratory tools write), with its labels, type, unit, allowed values and
// how a score is computed, and the scoring's norms, low marks and GCR key
// beside the columns they belong to. Built from the column tables the
// writers use; no files here.
#include <string>
#include <vector>

#include "output/column_definition.h"

namespace veld {

struct CodebookTable {
  std::string file;    // "results.csv"
  std::string format;  // how the file is written: encoding, separator, decimals, line ends
  std::vector<ColumnDefinition> columns;
};

// The form of results.csv and trials.csv.
inline constexpr const char* kSemicolonTableFormat = "UTF-8 with BOM, semicolon, decimal comma, CR LF";

// results.csv and trials.csv.
std::vector<CodebookTable> ProgramCodebookTables();

const std::vector<std::string>& CodebookColumns();
// A row per column of each table (per-item columns spelled out), in the
// tables' order; fields in CodebookColumns() order, UTF-8.
std::vector<std::vector<std::string>> CodebookRows(const std::vector<CodebookTable>& tables);
// The whole file, in the form of results.csv.
std::string CodebookCsv(const std::vector<CodebookTable>& tables);

}  // namespace veld
