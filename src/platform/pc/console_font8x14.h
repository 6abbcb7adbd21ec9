#pragma once
// The 8x14 glyphs of the text screen: 80 x 8 by 25 x 14 pixels fill 640x350.
#include <cstdint>

namespace veld {

constexpr int kConsoleGlyphWidthPx = 8;
constexpr int kConsoleGlyphHeightPx = 14;

// Indexed by CP866 byte; row 0 at the top, bit 7 the leftmost pixel.
extern const std::uint8_t kConsoleFont8x14[256][kConsoleGlyphHeightPx];

}  // namespace veld
