// Bitmap and stroked text: glyphs, clipping, justification and extents.
#include <algorithm>
#include <climits>
#include <string>

#include "graphics_fixture.h"
#include "platform/pc/font8x8.h"

namespace veld {

namespace {

using GraphicsTextTest = GraphicsTest;

struct Box {
  int left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN;
  bool empty() const { return left > right; }
};

Box InkBox(int colour = 15) {
  Box box;
  for (int y = 0; y < kScreenHeightPx; ++y) {
    for (int x = 0; x < kScreenWidthPx; ++x) {
      if (gr_get_pixel(x, y) != colour) continue;
      box.left = std::min(box.left, x);
      box.right = std::max(box.right, x);
      box.top = std::min(box.top, y);
      box.bottom = std::max(box.bottom, y);
    }
  }
  return box;
}

TEST_F(GraphicsTextTest, BitmapGlyphDrawsOnlyItsSetPixels) {
  gr_fill_style(1, 6);
  gr_bar(0, 0, 639, 349);
  gr_set_colour(1);
  gr_text_xy(16, 24, "A");
  for (int row = 0; row < 8; ++row) {
    for (int bit = 0; bit < 8; ++bit) {
      const bool set = kFont8x8['A'][row] & (0x80 >> bit);
      EXPECT_EQ(gr_get_pixel(16 + bit, 24 + row), set ? 1 : 6) << row << "," << bit;
    }
  }
  EXPECT_EQ(CountColour(1), CountColour(1, 16, 24, 23, 31));
}

TEST_F(GraphicsTextTest, BitmapSizeScalesEachFontPixelToABlock) {
  gr_text_style(kBitmapFont, 0, 3);
  EXPECT_EQ(gr_text_width("ab"), 48);
  EXPECT_EQ(gr_text_height("ab"), 24);
  gr_text_xy(100, 100, "#");
  for (int row = 0; row < 8; ++row) {
    for (int bit = 0; bit < 8; ++bit) {
      const int expected = (kFont8x8['#'][row] & (0x80 >> bit)) ? 15 : 0;
      for (int dy = 0; dy < 3; ++dy) {
        for (int dx = 0; dx < 3; ++dx) ASSERT_EQ(gr_get_pixel(100 + 3 * bit + dx, 100 + 3 * row + dy), expected);
      }
    }
  }
}

TEST_F(GraphicsTextTest, CharacterNotWhollyOnTheScreenIsLeftOut) {
  // An answer line from x = 160 shows at most 60 characters.
  gr_text_xy(160, 2, std::string(60, 'H'));
  const Screen sixty = CopyScreen();
  gr_clear();
  gr_text_xy(160, 2, std::string(61, 'H'));
  EXPECT_EQ(CopyScreen(), sixty);
  EXPECT_GT(CountColour(15, 632, 2, 639, 9), 0);  // the 60th is there
  // Cut off at the other edges: no part of the character shows.
  const struct { int x, y; } cases[] = {{636, 100}, {-1, 100}, {-7, 100}, {100, 343}, {100, -1}};
  for (const auto& c : cases) {
    gr_clear();
    gr_text_xy(c.x, c.y, "\xDB");  // full block, when glyphs are installed; 'H' otherwise
    gr_text_xy(c.x, c.y, "H");
    EXPECT_EQ(CountColour(15), 0) << c.x << "," << c.y;
  }
  gr_clear();
  gr_text_xy(-8, 100, "HH");  // the first is off, the second fits
  EXPECT_EQ(CountColour(15), CountColour(15, 0, 100, 7, 107));
  EXPECT_GT(CountColour(15), 0);
}

TEST_F(GraphicsTextTest, UpperCodesComeFromTheInstalledTable) {
  gr_text_xy(0, 0, "\x80");
  EXPECT_EQ(CountColour(15), 0);  // blank until a table is set
  std::uint8_t table[1024] = {};
  table[0] = 0x81;                      // code 0x80, row 0
  table[(0xFF - 0x80) * 8 + 7] = 0x18;  // code 0xFF, row 7
  gr_set_upper_glyphs(table);
  gr_text_xy(0, 0, "\x80\xFF");
  EXPECT_EQ(gr_get_pixel(0, 0), 15);
  EXPECT_EQ(gr_get_pixel(7, 0), 15);
  EXPECT_EQ(gr_get_pixel(8 + 3, 7), 15);
  EXPECT_EQ(gr_get_pixel(8 + 4, 7), 15);
  EXPECT_EQ(CountColour(15), 4);
  gr_set_upper_glyphs(nullptr);
}

TEST_F(GraphicsTextTest, JustificationPlacesTheTextAroundThePoint) {
  // "ABC" is 24 x 8: compare with the same text drawn left/top at the corner.
  const struct {
    int horizontal, vertical, left, top;
  } cases[] = {
      {0, 2, 100, 100}, {1, 2, 88, 100}, {2, 2, 76, 100}, {0, 1, 100, 96},
      {1, 1, 88, 96},   {2, 0, 76, 93},  {0, 0, 100, 93},
  };
  for (const auto& c : cases) {
    gr_clear();
    gr_text_justify(0, 2);
    gr_text_xy(c.left, c.top, "ABC");
    const Screen expected = CopyScreen();
    gr_clear();
    gr_text_justify(c.horizontal, c.vertical);
    gr_text_xy(100, 100, "ABC");
    EXPECT_EQ(CopyScreen(), expected) << c.horizontal << "," << c.vertical;
  }
}

TEST_F(GraphicsTextTest, CreditLineCentredOnTheBlock) {
  // 18 characters centred on x = 120: the first cell spans x 48..55.
  gr_text_justify(1, 1);
  gr_text_xy(120, 314, std::string(18, '\x08'));  // '\x08' is a filled cell with a hole
  const Box box = InkBox();
  EXPECT_EQ(box.left, 48);
  EXPECT_EQ(box.right, 48 + 18 * 8 - 1);
  EXPECT_EQ(box.top, 310);
  EXPECT_EQ(box.bottom, 317);
}

TEST_F(GraphicsTextTest, TextIsDrawnInCopyModeEvenInXorMode) {
  gr_write_mode(1);
  gr_text_xy(10, 10, "W");
  const int once = CountColour(15);
  gr_text_xy(10, 10, "W");
  EXPECT_EQ(CountColour(15), once);
  gr_text_style(kGothicFont, 0, 4);
  gr_text_xy(100, 100, "W");
  const int stroked = CountColour(15);
  gr_text_xy(100, 100, "W");
  EXPECT_EQ(CountColour(15), stroked);
}

TEST_F(GraphicsTextTest, StrokedTextIsItsLettersSideBySide) {
  for (const int font : {kGothicFont, kSansSerifFont}) {
    gr_text_style(font, 0, 4);
    gr_char_size(3, 1, 4, 1);
    const std::string word = "VELDORANSK";
    int sum = 0;
    for (const char letter : word) sum += gr_text_width(std::string(1, letter));
    EXPECT_EQ(gr_text_width(word), sum) << font;
    gr_clear();
    gr_text_xy(1, 20, word);
    const Screen whole = CopyScreen();
    gr_clear();
    int x = 1;
    for (const char letter : word) {
      gr_text_xy(x, 20, std::string(1, letter));
      x += gr_text_width(std::string(1, letter));
    }
    EXPECT_EQ(CopyScreen(), whole) << font;
  }
}

TEST_F(GraphicsTextTest, TitleAndSubtitleFitTheirPlaces) {
  // The title: Gothic at three times the normal width and four times the
  // normal height, letter by letter from x = 1, y = 20, left/top.
  gr_set_colour(14);
  gr_text_style(kGothicFont, 0, 4);
  gr_char_size(3, 1, 4, 1);
  gr_text_justify(0, 2);
  int x = 1;
  for (const char letter : std::string("VELDORANSK")) {
    gr_text_xy(x, 20, std::string(1, letter));
    x += gr_text_width(std::string(1, letter));
  }
  const int title_height = gr_text_height("VELDORANSK");
  const Box title = InkBox(14);
  EXPECT_GE(x, 560);  // it spans most of the width
  EXPECT_LE(x, 632);  // with a margin at the right
  EXPECT_LE(title.right, 632);
  EXPECT_EQ(title.top, 20);
  EXPECT_GE(title_height, 40);

  // The subtitle, Sans Serif at twice the normal size, centred below it.
  gr_text_style(kSansSerifFont, 0, 4);
  gr_char_size(2, 1, 2, 1);
  gr_text_justify(1, 1);
  const int sub_height = gr_text_height("VA Rodod");
  const int y = 20 + title_height + 30 + sub_height / 2;
  gr_set_colour(13);
  gr_text_xy(319, y, "VA Rodod");
  const Box sub = InkBox(13);
  EXPECT_LT(sub.bottom, 245);  // above the credits block at rest
  EXPECT_GT(sub.top, title.top + title_height);
  EXPECT_NEAR((sub.left + sub.right) / 2, 319, 4);
  EXPECT_GE(y + sub_height - sub_height / 2, sub.bottom - 1);  // baseline at the bottom
}

TEST_F(GraphicsTextTest, TopJustificationPutsTheCapitalsAtY) {
  for (const int font : {kGothicFont, kSansSerifFont}) {
    for (const int size : {2, 4, 7}) {
      gr_clear();
      gr_text_style(font, 0, size);
      gr_text_justify(0, 2);
      gr_text_xy(100, 100, "H");
      const Box box = InkBox();
      EXPECT_EQ(box.top, 100) << font << " size " << size;
      EXPECT_EQ(box.bottom, 100 + gr_text_height("H")) << font << " size " << size;
      // Bottom justification puts the baseline at y.
      gr_clear();
      gr_text_justify(0, 0);
      gr_text_xy(100, 200, "H");
      EXPECT_EQ(InkBox().bottom, 200) << font << " size " << size;
    }
  }
}

TEST_F(GraphicsTextTest, CharSizeReplacesTheSize) {
  for (const int font : {kGothicFont, kSansSerifFont}) {
    gr_text_style(font, 0, 8);
    const int width8 = gr_text_width("Rodod"), height8 = gr_text_height("Rodod");
    gr_text_style(font, 0, 4);
    const int width4 = gr_text_width("Rodod"), height4 = gr_text_height("Rodod");
    gr_char_size(2, 1, 2, 1);
    EXPECT_EQ(gr_text_width("Rodod"), width8);
    EXPECT_EQ(gr_text_height("Rodod"), height8);
    EXPECT_NEAR(width8, 2 * width4, 5);
    EXPECT_NEAR(height8, 2 * height4, 1);
    gr_char_size(3, 1, 1, 1);  // wider only
    EXPECT_NEAR(gr_text_width("Rodod"), 3 * width4, 5);
    EXPECT_EQ(gr_text_height("Rodod"), height4);
    gr_text_style(font, 0, 4);  // a new style resets the char size
    EXPECT_EQ(gr_text_width("Rodod"), width4);
  }
}

TEST_F(GraphicsTextTest, StrokedTextIsClippedAtTheEdges) {
  gr_text_style(kGothicFont, 0, 10);
  gr_text_xy(560, 300, "WWW");
  gr_text_xy(-40, -30, "QQQ");
  EXPECT_GT(CountColour(15), 0);
  EXPECT_LE(InkBox().right, 639);
}

TEST_F(GraphicsTextTest, UnknownFontFallsBackToTheBitmapFont) {
  gr_text_style(1, 0, 2);
  EXPECT_EQ(gr_result(), kGrFontNotFound);
  EXPECT_EQ(gr_text_height("A"), 16);
  EXPECT_EQ(gr_text_width("A"), 16);
}

TEST_F(GraphicsTextTest, CodesWithoutAStrokedGlyphTakeNoRoom) {
  gr_text_style(kSansSerifFont, 0, 4);
  EXPECT_EQ(gr_text_width("A\x80"
                          "B"),
            gr_text_width("AB"));
  EXPECT_EQ(gr_text_width(""), 0);
}

}  // namespace

}  // namespace veld
