// The program's glyphs of codes 128..255.
#include "run/upper_glyph_table.h"

#include <array>
#include <cstdint>
#include <map>
#include <set>

#include <gtest/gtest.h>

#include "platform/device/headless/headless.h"
#include "platform/pc/font8x8.h"
#include "platform/pc/graphics.h"
#include "support/fresh_platform.h"

namespace veld {

namespace {

using Glyph = std::array<std::uint8_t, 8>;

Glyph GlyphOf(int code) {
  Glyph glyph;
  for (int row = 0; row < 8; ++row) glyph[row] = UpperGlyphTable[(code - 128) * 8 + row];
  return glyph;
}

bool Blank(const Glyph& glyph) {
  for (const auto row : glyph) {
    if (row) return false;
  }
  return true;
}

TEST(UpperGlyphTable, TellingRows) {
  const std::map<int, Glyph> telling = {
      {0x80, {0x30, 0x78, 0xCC, 0xCC, 0xFC, 0xCC, 0xCC, 0x00}},  // А
      {0x8E, {0x38, 0x6C, 0xC6, 0xC6, 0xC6, 0x6C, 0x38, 0x00}},  // О
      {0xA0, {0x00, 0x00, 0x78, 0x0C, 0x7C, 0xCC, 0x76, 0x00}},  // а
      {0xB0, {0x33, 0xCC, 0x33, 0xCC, 0x33, 0xCC, 0x33, 0xCC}},  // light shade
      {0xC4, {0x00, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00}},  // horizontal line
      {0xDB, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},  // full block
      {0xF0, {0xCC, 0xFE, 0x60, 0x78, 0x60, 0x62, 0xFE, 0x00}},  // Ё
      {0xF6, {0x00, 0x0C, 0x06, 0xFF, 0x06, 0x0C, 0x00, 0x00}},  // arrow right
      {0xFC, {0xC7, 0xC7, 0xE4, 0xF6, 0xDE, 0xCE, 0xC6, 0x00}},  // №
  };
  for (const auto& [code, rows] : telling) EXPECT_EQ(GlyphOf(code), rows) << std::hex << code;
}

TEST(UpperGlyphTable, LettersAreAllThereAndAllDifferent) {
  std::set<Glyph> seen;
  std::set<int> letters;
  for (int code = 0x80; code <= 0xAF; ++code) letters.insert(code);
  for (int code = 0xE0; code <= 0xF1; ++code) letters.insert(code);
  for (const int code : letters) {
    const Glyph glyph = GlyphOf(code);
    EXPECT_FALSE(Blank(glyph)) << std::hex << code;
    EXPECT_TRUE(seen.insert(glyph).second) << "same glyph twice, at " << std::hex << code;
  }
  // Small letters with a descender reach the bottom row: р (E0), у (E3), ф (E4).
  for (const int code : {0xE0, 0xE3, 0xE4}) EXPECT_NE(GlyphOf(code)[7], 0) << std::hex << code;
}

TEST(UpperGlyphTable, OwnShapes) {
  for (const int code : {0xF4, 0xF5, 0xFF}) EXPECT_TRUE(Blank(GlyphOf(code))) << std::hex << code;
  // F2 rises to the right, F3 falls to the right, both in the lower half.
  for (const int code : {0xF2, 0xF3}) {
    const Glyph glyph = GlyphOf(code);
    for (int row = 0; row < 4; ++row) EXPECT_EQ(glyph[row], 0) << std::hex << code;
    EXPECT_FALSE(Blank(glyph));
  }
  EXPECT_GT(GlyphOf(0xF2)[4] & 0x0F, 0);  // upper right
  EXPECT_GT(GlyphOf(0xF2)[7] & 0xF0, 0);  // lower left
  EXPECT_GT(GlyphOf(0xF3)[4] & 0xF0, 0);
  EXPECT_GT(GlyphOf(0xF3)[7] & 0x0F, 0);
  // The arrows: left mirrors right; up mirrors down.
  auto mirrored = [](Glyph glyph) {
    for (auto& row : glyph) {
      std::uint8_t m = 0;
      for (int bit = 0; bit < 8; ++bit) m |= ((row >> bit) & 1) << (7 - bit);
      row = m;
    }
    return glyph;
  };
  EXPECT_EQ(GlyphOf(0xF7), mirrored(GlyphOf(0xF6)));
  Glyph up = GlyphOf(0xF9), down = GlyphOf(0xF8);
  EXPECT_EQ(up[0], down[6]);
  EXPECT_EQ(up[1], down[5]);
  EXPECT_EQ(up[2], down[4]);
  for (const int code : {0xFA, 0xFB, 0xFD, 0xFE}) EXPECT_FALSE(Blank(GlyphOf(code))) << std::hex << code;
}

// Box-drawing characters join their neighbours: a line leaving the cell at an
// edge meets the same line in the next cell.
TEST(UpperGlyphTable, BoxDrawingLinesMeetAtTheCellEdges) {
  const std::set<std::uint8_t> vertical_ends = {0x00, 0x18, 0x36};  // none, single, double
  for (int code = 0xB3; code <= 0xDA; ++code) {
    const Glyph glyph = GlyphOf(code);
    EXPECT_TRUE(vertical_ends.count(glyph[0])) << std::hex << code << " top";
    EXPECT_TRUE(vertical_ends.count(glyph[7])) << std::hex << code << " bottom";
    // At the left and right edges only row 4 (single) or rows 2 and 4 (double).
    std::uint8_t left = 0, right = 0;
    for (int row = 0; row < 8; ++row) {
      left |= ((glyph[row] >> 7) & 1) << row;
      right |= (glyph[row] & 1) << row;
    }
    const std::set<std::uint8_t> side_ends = {0x00, 1 << 4, (1 << 2) | (1 << 4)};
    EXPECT_TRUE(side_ends.count(left)) << std::hex << code << " left";
    EXPECT_TRUE(side_ends.count(right)) << std::hex << code << " right";
    EXPECT_FALSE(Blank(glyph));
  }
  // Single lines: vertical in the middle columns, horizontal in row 4.
  EXPECT_EQ(GlyphOf(0xB3), (Glyph{0x18, 0x18, 0x18, 0x18, 0x18, 0x18, 0x18, 0x18}));
  EXPECT_EQ(GlyphOf(0xC5)[4], 0xFF);
  EXPECT_EQ(GlyphOf(0xCD)[2], 0xFF);
  EXPECT_EQ(GlyphOf(0xCD)[4], 0xFF);
}

TEST(UpperGlyphTable, InstallMakesTheTableTheSourceOfTheUpperCodes) {
  StartHeadless();
  gr_register_driver();
  gr_enter(kEgaDriver, kEgaHighMode, "");
  ASSERT_EQ(gr_result(), kGrOk);
  InstallUpperGlyphs();
  gr_text_xy(0, 0, "\x80");
  for (int row = 0; row < 8; ++row) {
    for (int bit = 0; bit < 8; ++bit) {
      EXPECT_EQ(gr_get_pixel(bit, row) == 15, ((UpperGlyphTable[row] >> (7 - bit)) & 1) == 1);
    }
  }
  gr_set_upper_glyphs(nullptr);
}

}  // namespace

}  // namespace veld
