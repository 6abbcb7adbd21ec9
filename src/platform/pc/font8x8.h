#pragma once
// Both halves of the 8x8 bitmap font, row 0 first, bit 7 leftmost: the
// graphics layer's own glyphs of codes 0..127, and the program's glyphs of
// codes 128..255 (CP866), which it installs with gr_set_upper_glyphs.
#include <cstdint>

namespace veld {

extern const std::uint8_t kFont8x8[128][8];
// 8 bytes per glyph, code 128 first (font8x8_upper.cpp).
extern const std::uint8_t UpperGlyphTable[1024];

}  // namespace veld
