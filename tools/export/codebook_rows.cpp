/*
 * Builds the codebook as one list of text rows: a header, then the rows made from the program's
 * tables followed by the export's.
 */
#include "codebook_rows.h"

#include "export_codebook.h"
#include "output/codebook.h"

namespace veld {

std::vector<std::vector<std::string>> WorkbookCodebookRows() {
  std::vector<CodebookTable> tables = ProgramCodebookTables();
  for (CodebookTable& table : ExportCodebookTables()) tables.push_back(std::move(table));
  std::vector<std::vector<std::string>> rows = {CodebookColumns()};
  for (std::vector<std::string>& row : CodebookRows(tables)) rows.push_back(std::move(row));
  return rows;
}

}  // namespace veld
