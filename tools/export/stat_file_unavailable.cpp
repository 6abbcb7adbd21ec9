// A build without ReadStat (the Windows one when scripts/windows-libs could
// not fetch its source): --sav and --dta are refused before anything is
// written, saying why, and every other table is made as usual.
#include "pending_output.h"
#include "tables_writer.h"

namespace veld {

std::unique_ptr<TablesWriter> OpenStatFile(const std::string& path, bool, StatFormat, bool) {
  throw ExportError{path +
                    ": файлы SPSS и Stata эта сборка не пишет (в ней нет библиотеки ReadStat); "
                    "книга Excel и таблицы CSV пишутся как обычно"};
}

}  // namespace veld
