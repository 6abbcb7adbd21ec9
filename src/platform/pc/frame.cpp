// The one 640x350 picture: the graphics screen through the palette, or the
// text screen drawn with the 8x14 font.
#include "platform/pc/console.h"
#include "platform/pc/console_font8x14.h"
#include "platform/pc/console_internal.h"
#include "platform/pc/display.h"
#include "platform/pc/graphics.h"

namespace veld {

// Turns the current screen state into one frame of 0xRRGGBB pixels. ComposeFrame picks the source
// by display_mode(): ComposeGraphics maps the colour numbers of gr_screen_pixels() one to one,
// while ComposeText renders each con_cell() through the font. Both look their colours up in this
// table, so an index is masked to its 16 entries first.
const std::uint32_t kPaletteRgb[16] = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

namespace {

// The underline cursor covers the bottom rows of its cell.
constexpr int kCursorHeightPx = 2;

void ComposeGraphics(std::uint32_t* rgb) {
  const std::uint8_t* pixels = gr_screen_pixels();
  const std::uint32_t background = kPaletteRgb[gr_get_bk_colour() & 15];
  for (int i = 0; i < kScreenWidthPx * kScreenHeightPx; ++i) {
    const std::uint8_t pixel = pixels[i] & 15;
    // The background is applied here and not stored in the screen: with background 1, a pixel of 0
    // comes out as 0x0000AA while its stored number stays 0.
    rgb[i] = pixel == 0 ? background : kPaletteRgb[pixel];
  }
}

void ComposeText(std::uint32_t* rgb) {
  const bool cursor_shown = ConsoleCursorShown();
  const int cursor_column = con_cursor_column();
  const int cursor_row = con_cursor_row();
  for (int row = 1; row <= kConsoleRows; ++row) {
    for (int column = 1; column <= kConsoleColumns; ++column) {
      const ConsoleCell cell = con_cell(column, row);
      // The blink bit is shown as a steady character.
      const std::uint32_t foreground = kPaletteRgb[cell.attribute & 15];
      // The shift binds tighter than the mask: attribute 0x9E gives background 1 and foreground
      // 14, with the top bit dropped.
      const std::uint32_t background = kPaletteRgb[cell.attribute >> 4 & 7];
      const bool cursor_here = cursor_shown && column == cursor_column && row == cursor_row;
      const std::uint8_t* glyph = kConsoleFont8x14[cell.character];
      for (int y = 0; y < kConsoleGlyphHeightPx; ++y) {
        const bool underline = cursor_here && y >= kConsoleGlyphHeightPx - kCursorHeightPx;
        const std::uint8_t bits = underline ? 0xFF : glyph[y];
        // Columns and rows count from 1, hence the subtractions: column 2 of row 1 starts at pixel
        // 8. Nothing is clipped here, so the cell grid must fit the picture.
        std::uint32_t* out =
            rgb + ((row - 1) * kConsoleGlyphHeightPx + y) * kScreenWidthPx + (column - 1) * kConsoleGlyphWidthPx;
        for (int x = 0; x < kConsoleGlyphWidthPx; ++x) out[x] = (bits >> (7 - x) & 1) ? foreground : background;
      }
    }
  }
}

}  // namespace

void ComposeFrame(std::uint32_t* rgb) {
  if (display_mode() == DisplayMode::Graphics) {
    ComposeGraphics(rgb);
  } else {
    ComposeText(rgb);
  }
}

}  // namespace veld
