#pragma once
// Lines of the interpretation library interpre.doc.
#include <cstdint>

#include "model/text_line.h"

namespace veld {

// A header line opens a paragraph: its first character is "!".
bool IsHeaderLine(const TextLine& line);

// The paragraph number in columns 3 and 4: column 3 alone when column 4 is
// a blank (or beyond the line), else both; leading blanks skipped; anything
// that is not a number gives 0. Column 1 and 2 are not looked at.
std::uint8_t ParagraphNumber(const TextLine& line);

}  // namespace veld
