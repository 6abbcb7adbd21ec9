#include "output/word_characters.h"

#include <algorithm>

namespace veld {

bool IsWordCharacter(char32_t codepoint) {
  const WordCharacterRange* end = kWordCharacterRanges + kWordCharacterRangeCount;
  // The first range that does not end before the code point.
  const WordCharacterRange* range = std::lower_bound(
      kWordCharacterRanges, end, codepoint, [](const WordCharacterRange& r, char32_t c) { return r.last < c; });
  return range != end && range->first <= codepoint;
}

}  // namespace veld
