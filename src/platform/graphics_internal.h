#pragma once
// State shared by the graphics layer's files: the screen of colour numbers
// and the current drawing settings. Only graphics*.cpp include this.
#include <array>
#include <cstdint>

#include "platform/display.h"

namespace graphics {

struct LineSettings {
  int style = 0;               // 0 solid, 1 dotted, 2 dash-dot, 3 dashed, 4 user
  std::uint16_t pattern = 0xFFFF;  // bit 15 first, one bit per pixel
  int thickness = 1;           // 1 or 3
};

struct FillSettings {
  int style = 1;  // 0 empty, 1 solid, 2..11 built-in patterns, 12 user pattern
  int colour = 15;
  std::array<std::uint8_t, 8> rows{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  std::array<std::uint8_t, 8> user_rows{};
};

struct TextSettings {
  int font = 0;        // 0 bitmap, 3 Sans Serif, 4 Gothic
  int direction = 0;   // 0 horizontal
  int size = 1;
  int horizontal = 0;  // 0 left, 1 centre, 2 right
  int vertical = 2;    // 0 bottom, 1 centre, 2 top
  // Stroked fonts: multiples of the normal width and height (size 4).
  int scale_x_num = 1, scale_x_den = 1;
  int scale_y_num = 1, scale_y_den = 1;
};

struct State {
  std::array<std::uint8_t, kScreenWidthPx * kScreenHeightPx> screen{};
  int colour = 15;
  int bk_colour = 0;
  int write_mode = 0;  // 0 copy, 1 XOR
  LineSettings line;
  FillSettings fill;
  TextSettings text;
  const std::uint8_t* upper_glyphs = nullptr;
};

State& state();

// The settings a mode set leaves: drawing colour 15, background 0, solid fill
// in 15, solid thin lines, 8x8 font at size 1 left/top, copy mode.
void ResetDefaults();
// Records a result code for gr_result.
void SetResult(int code);

inline bool OnScreen(int x, int y) { return x >= 0 && x < kScreenWidthPx && y >= 0 && y < kScreenHeightPx; }
inline std::uint8_t& Pixel(int x, int y) { return state().screen[static_cast<std::size_t>(y) * kScreenWidthPx + x]; }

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
