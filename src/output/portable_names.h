#pragma once
// The names the tables' columns take in SPSS and Stata files: ASCII, a
// letter first, at most 32 characters, unique regardless of case. A column's
// own name where it is such a name; the nine factor counts, whose names
// differ only by case and a prime (E', E, e), take their line and type as
// the line and type sums name them: E' counts into E_line and OD, so E_OD.
#include <string>
#include <string_view>

namespace veld {

std::string PortableName(std::string_view column);

}  // namespace veld
