#pragma once
// The stroked fonts (Gothic, Sans Serif): glyphs made of polylines in font
// units, read from the Hershey font data embedded at build time.
#include <array>
#include <cstddef>
#include <optional>
#include <vector>

#include "platform/pc/graphics.h"

namespace veld {

namespace graphics {

struct StrokePoint {
  int x;  // font units from the glyph's left edge
  int y;  // font units, growing downwards; 0 is the font's centre line
};

struct StrokedGlyph {
  int advance = 0;  // font units from the left edge to the next glyph
  std::vector<std::vector<StrokePoint>> strokes;
};

// Printable ASCII 32..126; other codes have no glyph.
constexpr int kFirstStrokedCode = 32;
constexpr int kLastStrokedCode = 126;

struct StrokedFontData {
  int cap_top = 0;   // the top of the capitals (font units)
  int baseline = 0;  // the bottom of the capitals
  std::array<StrokedGlyph, kLastStrokedCode - kFirstStrokedCode + 1> glyphs;
  const StrokedGlyph* glyph(unsigned char code) const {
    if (code < kFirstStrokedCode || code > kLastStrokedCode) return nullptr;
    return &glyphs[code - kFirstStrokedCode];
  }
};

// Reads a font in the Hershey .jhf text form: one record per glyph, codes
// from 32 upwards, each "NNNNNCCC" (number, vertex count) followed by pairs
// of characters, coordinates as offsets from 'R', " R" lifting the pen; the
// first pair is the left and right edge. A record may run on over several
// lines. Nothing when the data do not hold the glyphs 32..126 or the capital
// H (whose extent gives the cap height).
std::optional<StrokedFontData> ParseJhfFont(const unsigned char* data, std::size_t size);

// Makes a built-in font available; false when its data cannot be read.
bool RegisterStrokedFont(StrokedFont font);
// The font with number 3 (Sans Serif) or 4 (Gothic) once registered, else nullptr.
const StrokedFontData* RegisteredStrokedFont(int font_number);

}  // namespace graphics

}  // namespace veld
