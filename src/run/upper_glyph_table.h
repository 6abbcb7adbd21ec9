#pragma once
#include <cstdint>

namespace veld {

// The 8x8 glyphs of character codes 128..255 in the CP866 layout, 8 bytes
// per glyph, row 0 first, bit 7 leftmost.
extern const std::uint8_t UpperGlyphTable[1024];

// Makes UpperGlyphTable the source of the 8x8 font's codes 128..255.
void InstallUpperGlyphs();

}  // namespace veld
