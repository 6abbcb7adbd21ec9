#pragma once
// The codebook as rows of text for the workbook's sheet "Кодбук": its header,
// then a row per column of the program's tables and of the export's.
#include <string>
#include <vector>

namespace veld {

std::vector<std::vector<std::string>> WorkbookCodebookRows();

}  // namespace veld
