#pragma once
// The codebook as rows of text for the workbook's sheet "Кодбук": a header
// row, then one row per variable of the export's subjects table.
#include <string>
#include <vector>

namespace veld {

std::vector<std::vector<std::string>> CodebookRows();

}  // namespace veld
