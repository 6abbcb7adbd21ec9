#include "codebook_tables.h"

#include "export_codebook.h"

namespace veld {

std::vector<CodebookTable> AllCodebookTables() {
  std::vector<CodebookTable> tables = ProgramCodebookTables();
  // The laboratory tools' tables follow, each from the column table its
  // writer uses.
  for (CodebookTable& table : ExportCodebookTables()) tables.push_back(std::move(table));
  return tables;
}

}  // namespace veld
