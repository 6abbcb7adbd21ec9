#include "codebook_tables.h"

namespace veld {

std::vector<CodebookTable> AllCodebookTables() {
  std::vector<CodebookTable> tables = ProgramCodebookTables();
  // The laboratory tools' tables follow, each from the column table its
  // writer uses: tables.push_back({"subjects.csv", "...", SubjectColumnSpecs()});
  return tables;
}

}  // namespace veld
