#pragma once
// Real values in a field of the documents.
#include <string>

namespace veld {

// `value` rounded to `decimals` decimals, halves away from zero, set
// right-aligned in `width` characters; a longer text is never cut. With 0
// decimals no decimal point is written.
std::string FormatReal(double value, int width, int decimals);

}  // namespace veld
