#pragma once
// What the graphics layer's files share: the screen of colour numbers and
// the drawing settings (held in the platform state). Only graphics*.cpp
// include this.
#include <array>
#include <cstdint>

#include "platform/pc/display.h"
#include "platform/pc/platform_state.h"

namespace veld {

namespace graphics {

GraphicsState& State();

// The settings a mode set leaves: drawing colour 15, background 0, solid fill
// in 15, solid thin lines, 8x8 font at size 1 left/top, copy mode.
void ResetDefaults();
// Records a result code for gr_result.
void SetResult(int code);

inline bool OnScreen(int x, int y) { return x >= 0 && x < kScreenWidthPx && y >= 0 && y < kScreenHeightPx; }
inline std::uint8_t& Pixel(int x, int y) { return State().screen[static_cast<std::size_t>(y * kScreenWidthPx + x)]; }

// Sets one pixel, or XORs the colour into it; clipped to the screen.
inline void Plot(int x, int y, int colour, bool xor_mode) {
  if (!OnScreen(x, y)) return;
  std::uint8_t& p = Pixel(x, y);
  p = static_cast<std::uint8_t>((xor_mode ? p ^ colour : colour) & 0x0F);
}

// A thin line of (x1, y1)-(x2, y2), clipped; the same pixels whichever end
// comes first. `xor_mode` follows the write mode; `use_style` applies the
// line pattern.
void DrawThinLine(long long x1, long long y1, long long x2, long long y2, int colour, bool xor_mode, bool use_style);

// The glyph rows of a code of the 8x8 font (nullptr: blank).
const std::uint8_t* BitmapGlyph(std::uint8_t code);

}  // namespace graphics

}  // namespace veld
