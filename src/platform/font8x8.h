#pragma once
// The graphics layer's own 8x8 glyphs of codes 0..127: row 0 first, bit 7
// leftmost. Codes 128..255 come from the table set by gr_set_upper_glyphs.
#include <cstdint>

namespace veld {

extern const std::uint8_t kFont8x8[128][8];

}  // namespace veld
