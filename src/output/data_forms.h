#pragma once
// Which of the program's files a file is, by its first bytes: so that a tool
// aimed at the wrong file never writes over the program's data in a form
// other than its own.
#include <string>
#include <string_view>

namespace veld {

enum class DataForm {
  None,     // none of the program's files (or empty)
  Summary,  // svod.doc: begins with a record's name line (CP866)
  Results,  // results.csv: begins with "run_id;" (after a byte-order mark)
  Report,   // report.doc: begins with the report's title line (CP866)
};

// From the first kDataFormHeadBytes bytes of a file (or all of a shorter one).
inline constexpr std::size_t kDataFormHeadBytes = 128;
DataForm DataFormOf(std::string_view head);
// The same for the file at `path` (UTF-8); None when it is not there.
DataForm DataFormOfFile(const std::string& path);
// "сводный файл svod.doc", … : what the file holds, in Russian.
const char* DataFormName(DataForm form);

}  // namespace veld
