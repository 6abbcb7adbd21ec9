// The 8x14 font and the composed picture of the text and graphics screens.
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "console_fixture.h"
#include "platform/device/png_io.h"
#include "platform/pc/console.h"
#include "platform/pc/console_font8x14.h"
#include "platform/pc/cp866.h"
#include "platform/pc/display.h"
#include "platform/pc/graphics.h"
#include "support/fresh_platform.h"

namespace veld {

namespace {

bool Pixel(std::uint8_t code, int x, int y) { return kConsoleFont8x14[code][y] >> (7 - x) & 1; }

// The pixels a glyph sets on one of its edges: the columns of its top or
// bottom row, the rows of its left or right column.
enum Side { kUp, kDown, kLeft, kRight };
std::set<int> Edge(std::uint8_t code, Side side) {
  std::set<int> set;
  for (int i = 0; i < (side == kUp || side == kDown ? kConsoleGlyphWidthPx : kConsoleGlyphHeightPx); ++i) {
    const bool on = side == kUp     ? Pixel(code, i, 0)
                    : side == kDown ? Pixel(code, i, kConsoleGlyphHeightPx - 1)
                    : side == kLeft ? Pixel(code, 0, i)
                                    : Pixel(code, kConsoleGlyphWidthPx - 1, i);
    if (on) set.insert(i);
  }
  return set;
}

// The line pieces CP866 0xB3..0xDA carry to each side (up, down, left,
// right): 0 none, 1 single, 2 double.
struct BoxPiece {
  std::uint8_t code;
  const char* sides;
};
constexpr BoxPiece kBoxPieces[] = {
    {0xB3, "1100"}, {0xB4, "1110"}, {0xB5, "1120"}, {0xB6, "2210"}, {0xB7, "0210"}, {0xB8, "0120"}, {0xB9, "2220"},
    {0xBA, "2200"}, {0xBB, "0220"}, {0xBC, "2020"}, {0xBD, "2010"}, {0xBE, "1020"}, {0xBF, "0110"}, {0xC0, "1001"},
    {0xC1, "1011"}, {0xC2, "0111"}, {0xC3, "1101"}, {0xC4, "0011"}, {0xC5, "1111"}, {0xC6, "1102"}, {0xC7, "2201"},
    {0xC8, "2002"}, {0xC9, "0202"}, {0xCA, "2022"}, {0xCB, "0222"}, {0xCC, "2202"}, {0xCD, "0022"}, {0xCE, "2222"},
    {0xCF, "1022"}, {0xD0, "2011"}, {0xD1, "0122"}, {0xD2, "0211"}, {0xD3, "2001"}, {0xD4, "1002"}, {0xD5, "0102"},
    {0xD6, "0201"}, {0xD7, "2211"}, {0xD8, "1122"}, {0xD9, "1010"}, {0xDA, "0101"},
};

TEST(ConsoleFontTest, BoxPiecesJoinAcrossCells) {
  // What a single and a double line leave on a cell edge, from │ ║ ─ ═.
  const std::set<int> vertical[3] = {{}, Edge(0xB3, kUp), Edge(0xBA, kUp)};
  const std::set<int> horizontal[3] = {{}, Edge(0xC4, kLeft), Edge(0xCD, kLeft)};
  ASSERT_FALSE(vertical[1].empty());
  ASSERT_FALSE(horizontal[1].empty());
  ASSERT_EQ(vertical[2].size(), 2 * vertical[1].size());  // two lines, not one merged
  ASSERT_EQ(horizontal[2].size(), 2 * horizontal[1].size());
  for (const BoxPiece& piece : kBoxPieces) {
    SCOPED_TRACE(testing::Message() << std::hex << int(piece.code) << " "
                                    << Utf8FromCp866(std::string(1, static_cast<char>(piece.code))));
    EXPECT_EQ(Edge(piece.code, kUp), vertical[piece.sides[0] - '0']) << "up";
    EXPECT_EQ(Edge(piece.code, kDown), vertical[piece.sides[1] - '0']) << "down";
    EXPECT_EQ(Edge(piece.code, kLeft), horizontal[piece.sides[2] - '0']) << "left";
    EXPECT_EQ(Edge(piece.code, kRight), horizontal[piece.sides[3] - '0']) << "right";
  }
}

TEST(ConsoleFontTest, BlocksAndShadesFillTheirPartOfTheCell) {
  for (int y = 0; y < kConsoleGlyphHeightPx; ++y) {
    EXPECT_EQ(kConsoleFont8x14[0xDB][y], 0xFF);                       // █
    EXPECT_EQ(kConsoleFont8x14[0xDD][y], 0xF0);                       // ▌
    EXPECT_EQ(kConsoleFont8x14[0xDE][y], 0x0F);                       // ▐
    EXPECT_EQ(kConsoleFont8x14[0xDC][y], y >= 7 ? 0xFF : 0x00) << y;  // ▄
    EXPECT_EQ(kConsoleFont8x14[0xDF][y], y < 7 ? 0xFF : 0x00) << y;   // ▀
  }
  int light = 0, medium = 0, dark = 0;
  for (int y = 0; y < kConsoleGlyphHeightPx; ++y) {
    for (int x = 0; x < kConsoleGlyphWidthPx; ++x) {
      light += Pixel(0xB0, x, y);
      medium += Pixel(0xB1, x, y);
      dark += Pixel(0xB2, x, y);
    }
  }
  EXPECT_LT(light, medium);
  EXPECT_LT(medium, dark);
}

TEST(ConsoleFontTest, GlyphsStandInCodePage866Order) {
  const auto blank = [](int code) {
    for (int y = 0; y < kConsoleGlyphHeightPx; ++y) {
      if (kConsoleFont8x14[code][y]) return false;
    }
    return true;
  };
  for (int code : {0x00, 0x20, 0xFF}) EXPECT_TRUE(blank(code)) << code;
  for (int code = 0x21; code < 0x7F; ++code) EXPECT_FALSE(blank(code)) << code;
  for (int code = 0x80; code < 0xFF; ++code) EXPECT_FALSE(blank(code)) << code;

  // Capitals reach the height of 'H', small letters without ascender or
  // accent start at the height of 'x': a font in another code page's order
  // fails here.
  const auto top = [](int code) {
    int y = 0;
    while (y < kConsoleGlyphHeightPx && !kConsoleFont8x14[code][y]) ++y;
    return y;
  };
  const std::string capitals = Cp866FromUtf8("АБВГДЕЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯЁ");
  const std::string small = Cp866FromUtf8("авгдежзиклмнопрстуцчшщъыьэюя");
  for (const char c : capitals) {
    EXPECT_LE(top(static_cast<std::uint8_t>(c)), top('H')) << Utf8FromCp866(std::string(1, c));
  }
  for (const char c : small) EXPECT_EQ(top(static_cast<std::uint8_t>(c)), top('x')) << Utf8FromCp866(std::string(1, c));
  // Every letter of the alphabet has a shape of its own, capitals and small.
  std::set<std::vector<std::uint8_t>> shapes;
  int letters = 0;
  for (int code = 0x80; code <= 0xF1; ++code) {
    if (code >= 0xB0 && code < 0xE0) continue;
    shapes.insert(std::vector<std::uint8_t>(kConsoleFont8x14[code], kConsoleFont8x14[code] + kConsoleGlyphHeightPx));
    ++letters;
  }
  EXPECT_EQ(static_cast<int>(shapes.size()), letters);
}

std::vector<std::uint32_t> Frame() {
  std::vector<std::uint32_t> rgb(kScreenWidthPx * kScreenHeightPx, 0x123456);
  ComposeFrame(rgb.data());
  return rgb;
}

std::uint32_t At(const std::vector<std::uint32_t>& rgb, int x, int y) { return rgb[y * kScreenWidthPx + x]; }

TEST_F(ConsoleTest, TextFrameDrawsEachCellWithItsColours) {
  con_goto(3, 2);
  con_text_attr(0x9E);  // blink, blue background, yellow: shown steady
  con_write(Cp866FromUtf8("Ж"));
  con_text_attr(0x4F);
  con_write(Cp866FromUtf8("╬"));
  const std::vector<std::uint32_t> rgb = Frame();
  const std::uint8_t zhe = static_cast<std::uint8_t>(Cp866FromUtf8("Ж")[0]);
  for (int y = 0; y < 14; ++y) {
    for (int x = 0; x < 8; ++x) {
      ASSERT_EQ(At(rgb, 16 + x, 14 + y), Pixel(zhe, x, y) ? 0xFFFF55u : 0x0000AAu) << x << "," << y;
      ASSERT_EQ(At(rgb, 24 + x, 14 + y), Pixel(0xCE, x, y) ? 0xFFFFFFu : 0xAA0000u) << x << "," << y;
      ASSERT_EQ(At(rgb, 32 + x, 14 + y), 0x000000u);  // a blank in 0x07
    }
  }
  // A blank in 0x07 across the whole screen otherwise: black.
  EXPECT_EQ(At(rgb, 639, 349), 0x000000u);
  con_text_attr(0x7F);
  con_window(80, 25, 80, 25);
  con_clear();
  EXPECT_EQ(At(Frame(), 639, 349), 0xAAAAAAu);
}

TEST(ComposeFrameTest, GraphicsFrameShowsColourZeroInTheBackgroundColour) {
  StartHeadless();
  ASSERT_GE(gr_register_driver(), 0);
  gr_enter(kEgaDriver, kEgaHighMode, "");
  ASSERT_EQ(gr_result(), kGrOk);
  for (int colour = 0; colour < 16; ++colour) gr_put_pixel(colour, 0, colour);
  const std::uint32_t expected[16] = {
      0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
      0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
  };
  std::vector<std::uint32_t> rgb = Frame();
  for (int colour = 0; colour < 16; ++colour) EXPECT_EQ(At(rgb, colour, 0), expected[colour]) << colour;
  gr_set_bk_colour(15);
  rgb = Frame();
  EXPECT_EQ(At(rgb, 0, 0), 0xFFFFFFu);
  EXPECT_EQ(At(rgb, 639, 349), 0xFFFFFFu);
  EXPECT_EQ(At(rgb, 7, 0), 0xAAAAAAu);
  gr_set_bk_colour(1);
  EXPECT_EQ(At(Frame(), 320, 200), 0x0000AAu);
  gr_text_mode();
  EXPECT_EQ(At(Frame(), 320, 200), 0x000000u);  // text mode anew: blanks in 0x07
}

// Writes /tmp/glyphs-console.png: all 256 codes apart and side by side, a
// double box, and the top of the instruction screen in its real colours.
TEST_F(ConsoleTest, GlyphSheet) {
  // Codes apart on white on black, and side by side in grey, where the box
  // pieces meet their neighbours.
  const auto writes_as_itself = [](int code) { return code != 7 && code != 8 && code != 10 && code != 13; };
  for (int code = 0; code < 256; ++code) {
    if (!writes_as_itself(code)) continue;
    const std::string one(1, static_cast<char>(code));
    con_goto(2 + 2 * (code % 16), 2 + code / 16);
    con_text_attr(0x0F);
    con_write(one);
    con_goto(36 + code % 16, 2 + code / 16);
    con_text_attr(0x07);
    con_write(one);
  }
  con_window(56, 3, 64, 7);
  con_text_attr(0x0B);
  con_write(Cp866FromUtf8("╔═══════╗║       ║║ ┌─┬─┐ ║╚═╧═╧═╧═╝"));
  con_window(1, 19, 80, 25);
  con_text_background(7);
  con_clear();
  con_text_colour(1);
  con_write_line();
  const char* lines[] = {
      "    ╔════════════════════════════════════════════════════════════════════════╗",
      "    ║      Мы предлагаем Вашему  вниманию модифицированный тест  Велдоранска ║",
      "    ║ для взрослых.  Вы увидите  24 рисунка,  отражающих различные жизненные ║",
      "    ║ ситуации.   На  каждом  изображен  человек,  обращающийся  к другому с ║",
      "    ╚════════════════════════════════════════════════════════════════════════╝",
  };
  for (const char* line : lines) con_write_line(Cp866FromUtf8(line));
  con_text_colour(4);
  con_goto(31, 2);
  con_write(Cp866FromUtf8(" Дорогой друг "));
  con_goto(25, 6);
  con_write(Cp866FromUtf8(" Благодарим за сотрудничество ! "));

  std::vector<std::uint32_t> rgb = Frame();
  // The four codes that con_write acts on rather than prints, straight from the font.
  for (int code = 0; code < 256; ++code) {
    if (writes_as_itself(code)) continue;
    for (int y = 0; y < kConsoleGlyphHeightPx; ++y) {
      for (int x = 0; x < kConsoleGlyphWidthPx; ++x) {
        const int px = (1 + 2 * (code % 16)) * 8 + x, py = (1 + code / 16) * 14 + y;
        rgb[py * kScreenWidthPx + px] = Pixel(static_cast<std::uint8_t>(code), x, y) ? 0xFFFFFF : 0x000000;
      }
    }
  }
  ASSERT_TRUE(WritePngRgb("/tmp/glyphs-console.png", rgb.data(), kScreenWidthPx, kScreenHeightPx));

  // The box border is unbroken: the two lines of its top run from ╔ into ╗,
  // and the two lines of its left side from ╔ down into ╚.
  const std::uint32_t cyan = 0x55FFFF;
  const std::set<int> rows = Edge(0xCD, kLeft), columns = Edge(0xBA, kUp);
  for (int y : rows) {
    for (int x = 55 * 8 + 5; x <= 63 * 8 + 3; ++x) ASSERT_EQ(At(rgb, x, 2 * 14 + y), cyan) << x << "," << y;
  }
  for (int x : columns) {
    for (int y = 2 * 14 + 7; y <= 5 * 14 + 5; ++y) ASSERT_EQ(At(rgb, 55 * 8 + x, y), cyan) << x << "," << y;
  }
  // The instruction box's border on light grey, in blue, the caption in red.
  EXPECT_EQ(At(rgb, 0, 18 * 14), 0xAAAAAAu);
  EXPECT_EQ(At(rgb, 10 * 8, 19 * 14 + *rows.begin()), 0x0000AAu);
  EXPECT_EQ(con_cell(31, 20).attribute, 0x74);
}

}  // namespace

}  // namespace veld
