// Writes a sheet of every glyph to look at: the 8x8 font's 256 codes with the
// upper glyphs installed, both stroked fonts at a few sizes, and the title as
// the opening screen draws it. The file is /tmp/glyphs-graphics.png, or the
// path in VELD_GLYPH_SHEET.
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/device/headless/headless.h"
#include "platform/device/png_io.h"
#include "platform/pc/cp866.h"
#include "platform/pc/display.h"
#include "platform/pc/font8x8.h"
#include "platform/pc/graphics.h"
#include "run/upper_glyph_table.h"
#include "screens/title_steps.h"
#include "support/fresh_platform.h"

namespace veld {

namespace {

// The standard 16 colours, so that the sheet does not depend on the frame code.
constexpr std::uint32_t kColours[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
                                        0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

// Adds the current screen below what the sheet already holds, so a page must be appended before
// the next one clears the screen. The mask keeps the index inside the 16 entries of kColours.
void AppendScreen(std::vector<std::uint32_t>& sheet) {
  const std::uint8_t* pixels = gr_screen_pixels();
  for (int i = 0; i < kScreenWidthPx * kScreenHeightPx; ++i) sheet.push_back(kColours[pixels[i] & 15]);
}

// Leaves its own style, justification and colour set, so a page chooses its style and colour after
// the label. BitmapPage also relies on the justification set here, since it sets none itself.
void Label(int x, int y, const std::string& utf8) {
  gr_text_style(kBitmapFont, 0, 1);
  gr_text_justify(0, 2);
  gr_set_colour(7);
  gr_text_xy(x, y, Cp866FromUtf8(utf8));
}

void BitmapPage() {
  gr_clear();
  Label(4, 2, "8x8: codes 00..FF, size 2; rows are 00 10 20 ... F0");
  gr_text_style(kBitmapFont, 0, 2);
  gr_set_colour(15);
  // A 16 by 16 grid with 20 pixels between cells: code 0x41 is column 1, row 4, and lands at (24,
  // 94). The last column ends at 320, clear of the sample lines that start at 334.
  for (int code = 0; code < 256; ++code) {
    const int column = code % 16, row = code / 16;
    // The string is built with an explicit length of one, so code 0 is passed on as a character
    // and does not end the text.
    gr_text_xy(4 + column * 20, 14 + row * 20, std::string(1, static_cast<char>(code)));
  }
  gr_set_colour(14);
  gr_text_style(kBitmapFont, 0, 1);
  const char* lines[] = {"Съешь же ещё этих мягких французских булок, да выпей чаю.",
                         "СЪЕШЬ ЖЕ ЕЩЁ ЭТИХ МЯГКИХ ФРАНЦУЗСКИХ БУЛОК, ДА ВЫПЕЙ ЧАЮ.",
                         "The quick brown fox jumps over the lazy dog. 0123456789",
                         "░▒▓█▄▌▐▀ № ¤ ■ ° ∙ · √ ←→↑↓",
                         "╔══╤══╗ ┌──┬──┐ ╓──╥──╖ ╒══╕",
                         "║  │  ║ │  │  │ ║  ║  ║ │  │",
                         "╟──┼──╢ ├──┼──┤ ╠══╬══╣ ╞══╡",
                         "╚══╧══╝ └──┴──┘ ╙──╨──╜ ╘══╛"};
  int y = 14;
  for (const char* line : lines) {
    gr_text_xy(334, y, Cp866FromUtf8(line));
    y += 8;  // box lines must meet the row below
  }
  gr_set_colour(11);
  gr_text_style(kBitmapFont, 0, 2);
  gr_text_xy(334, y + 8, Cp866FromUtf8("Привет, Ёжик!"));
  // These codes are written as raw bytes rather than converted from UTF-8, so the sheet shows what
  // the table holds at exactly these positions.
  gr_text_xy(334, y + 28, "\xF2\xF3\xF6\xF7\xF8\xF9\xFA\xFB\xFC");
}

void StrokedPage(int font, const char* name) {
  gr_clear();
  Label(4, 2, std::string(name) + ": ASCII 32..126 at sizes 4, 6 and (2,1,2,1)");
  std::string ascii;
  // 95 characters: the first loop below draws them as lines of 32, 32 and 31, the second as 24,
  // 24, 24 and 23. Both advance the same y, so the blocks follow each other down the page.
  for (int c = 32; c <= 126; ++c) ascii.push_back(static_cast<char>(c));
  gr_set_colour(15);
  gr_text_style(font, 0, 4);
  gr_text_justify(0, 2);
  int y = 16;
  for (std::size_t start = 0; start < ascii.size(); start += 32) {
    gr_text_xy(4, y, ascii.substr(start, 32));
    // The height is measured in the style now set, so the line spacing follows the font and size
    // without a table of heights.
    y += gr_text_height("H") + 12;
  }
  gr_set_colour(10);
  gr_text_style(font, 0, 6);
  for (std::size_t start = 0; start < ascii.size(); start += 24) {
    gr_text_xy(4, y, ascii.substr(start, 24));
    y += gr_text_height("H") + 14;
  }
  gr_set_colour(14);
  gr_text_style(font, 0, 4);
  gr_char_size(2, 1, 2, 1);
  gr_text_xy(4, y, "VA Rodod Hamburgefonts");
}

// The title the way the opening screen lays it out.
void TitlePage(int& title_width, int& title_height, int& subtitle_height) {
  gr_clear();
  gr_set_colour(14);
  gr_text_style(kGothicFont, 0, 4);
  gr_char_size(3, 1, 4, 1);
  gr_text_justify(0, 2);
  int x = 1;
  // Each letter is drawn on its own and x moves on by that letter's width, so the title's width is
  // the sum of its letters' widths.
  for (const char letter : std::string("VELDORANSK")) {
    gr_text_xy(x, 20, std::string(1, letter));
    x += gr_text_width(std::string(1, letter));
  }
  // x started at 1, which is taken off again to leave the width alone.
  title_width = x - 1;
  title_height = gr_text_height("VELDORANSK");
  int y = 20 + title_height + 30;
  gr_text_style(kSansSerifFont, 0, 4);
  gr_char_size(2, 1, 2, 1);
  // From here the text is centred on its point both ways. Half the subtitle's height is therefore
  // added to y, which keeps its top edge 30 pixels below the title.
  gr_text_justify(1, 1);
  subtitle_height = gr_text_height("VA Rodod");
  y += subtitle_height / 2;
  gr_text_xy(gr_max_x() / 2, y, "VA Rodod");
  // The credits block at rest, for scale.
  gr_fill_style(1, 15);
  gr_bar(kRestX1, kRestY1, kRestX2, kRestY2);
  gr_set_colour(12);
  gr_line_style(0, 0, 3);
  gr_rectangle(0, 0, gr_max_x(), gr_max_y());
  // Back to the thin line, so the thick frame does not affect what is drawn later.
  gr_line_style(0, 0, 1);
}

TEST(GlyphSheet, WritesEveryGlyphToLookAt) {
  StartHeadless();
  // The driver and both fonts are registered before the mode is entered. These are assertions
  // because without any of them the pages would not be worth writing.
  ASSERT_GE(gr_register_driver(), 0);
  ASSERT_GE(gr_register_font(StrokedFont::Gothic), 0);
  ASSERT_GE(gr_register_font(StrokedFont::SansSerif), 0);
  gr_enter(kEgaDriver, kEgaHighMode, "");
  ASSERT_EQ(gr_result(), kGrOk);
  InstallUpperGlyphs();

  std::vector<std::uint32_t> sheet;
  BitmapPage();
  AppendScreen(sheet);
  StrokedPage(kGothicFont, "Gothic");
  AppendScreen(sheet);
  StrokedPage(kSansSerifFont, "Sans Serif");
  AppendScreen(sheet);
  int title_width = 0, title_height = 0, subtitle_height = 0;
  TitlePage(title_width, title_height, subtitle_height);
  AppendScreen(sheet);
  // The pixels are already copied into the sheet, so the table can be taken out here, and later
  // tests in the same process do not inherit it.
  gr_set_upper_glyphs(nullptr);

  const char* env = std::getenv("VELD_GLYPH_SHEET");
  const std::string path = env ? env : "/tmp/glyphs-graphics.png";
  // The height must match the number of AppendScreen calls above, now four. A larger factor would
  // describe more pixels than the vector holds.
  ASSERT_TRUE(WritePngRgb(path, sheet.data(), kScreenWidthPx, 4 * kScreenHeightPx)) << path;
  std::cout << "glyph sheet: " << path << "; title " << title_width << " x " << title_height << " px, subtitle "
            << subtitle_height << " px high\n";
  // The title starts at x = 1. The second limit adds up the vertical layout of TitlePage: top
  // margin, title, gap and subtitle.
  EXPECT_LE(1 + title_width, 632);
  EXPECT_LT(20 + title_height + 30 + subtitle_height, 245);
}

}  // namespace

}  // namespace veld
