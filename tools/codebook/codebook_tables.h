#pragma once
// Every table the codebook describes: the program's own, then those of the
// laboratory tools. A tool that writes a table adds its CodebookTable here.
#include <vector>

#include "output/codebook.h"

namespace veld {

std::vector<CodebookTable> AllCodebookTables();

}  // namespace veld
