#pragma once
// Letters and digits of any script, for the file names of the reports.
#include <cstddef>

namespace veld {

struct WordCharacterRange {
  char32_t first, last;
};

// Ascending, not overlapping.
extern const WordCharacterRange kWordCharacterRanges[];
extern const std::size_t kWordCharacterRangeCount;

// A letter, a decimal digit or a mark of a letter, in any script.
bool IsWordCharacter(char32_t codepoint);

}  // namespace veld
