// Bars, fill patterns and flood fill.
#include <utility>
#include <vector>

#include "graphics_fixture.h"

namespace veld {

namespace {

using GraphicsFillTest = GraphicsTest;

constexpr std::uint8_t kLeftSpotPattern[8] = {0x57, 0x52, 0x52, 0x72, 0x52, 0x52, 0x52, 0x00};
constexpr std::uint8_t kRightSpotPattern[8] = {0x75, 0x45, 0x45, 0x65, 0x45, 0x45, 0x77, 0x00};

// The 4-connected region of (x, y) not of `border`, by a plain breadth-first search.
std::vector<bool> ReferenceRegion(const Screen& screen, int x, int y, int border) {
  std::vector<bool> region(screen.size(), false);
  std::vector<std::pair<int, int>> queue{{x, y}};
  region[static_cast<std::size_t>(y) * kScreenWidthPx + x] = true;
  for (std::size_t i = 0; i < queue.size(); ++i) {
    const auto [px, py] = queue[i];
    for (const auto& [nx, ny] :
         {std::pair{px + 1, py}, std::pair{px - 1, py}, std::pair{px, py + 1}, std::pair{px, py - 1}}) {
      if (nx < 0 || ny < 0 || nx >= kScreenWidthPx || ny >= kScreenHeightPx) continue;
      const std::size_t at = static_cast<std::size_t>(ny) * kScreenWidthPx + nx;
      if (region[at] || screen[at] == border) continue;
      region[at] = true;
      queue.push_back({nx, ny});
    }
  }
  return region;
}

int PatternColour(const std::uint8_t pattern[8], int colour, int x, int y) {
  return (pattern[y % 8] & (0x80 >> (x % 8))) ? colour : 0;
}

TEST_F(GraphicsFillTest, BarFillsItsRectangleEndsIncluded) {
  const struct {
    int x1, y1, x2, y2;
    int left, top, right, bottom;  // what shows, after clipping
  } cases[] = {
      {0, 270, 240, 342, 0, 270, 240, 342}, {240, 342, 0, 270, 0, 270, 240, 342},  // corners given the other way round
      {-10, -10, 5, 5, 0, 0, 5, 5},         {630, 340, 700, 400, 630, 340, 639, 349}, {7, 7, 7, 7, 7, 7, 7, 7},
  };
  for (const auto& c : cases) {
    gr_clear();
    gr_fill_style(1, 15);
    gr_bar(c.x1, c.y1, c.x2, c.y2);
    const int area = (c.right - c.left + 1) * (c.bottom - c.top + 1);
    EXPECT_EQ(CountColour(15, c.left, c.top, c.right, c.bottom), area);
    EXPECT_EQ(CountColour(15), area);
  }
}

TEST_F(GraphicsFillTest, BarIsDrawnInCopyModeOverWhatWasThere) {
  ScatterColours();
  gr_write_mode(1);
  gr_fill_style(1, 6);
  gr_bar(10, 10, 20, 20);
  EXPECT_EQ(CountColour(6, 10, 10, 20, 20), 121);
  gr_fill_style(0, 6);  // the empty fill clears to 0
  gr_bar(10, 10, 20, 20);
  EXPECT_EQ(CountColour(0, 10, 10, 20, 20), 121);
}

TEST_F(GraphicsFillTest, PatternIsLaidOnTheScreenGrid) {
  ScatterColours();
  gr_fill_pattern(kLeftSpotPattern, 2);
  gr_bar(3, 5, 40, 30);
  for (int y = 5; y <= 30; ++y) {
    for (int x = 3; x <= 40; ++x)
      ASSERT_EQ(gr_get_pixel(x, y), PatternColour(kLeftSpotPattern, 2, x, y)) << x << "," << y;
  }
}

TEST_F(GraphicsFillTest, FloodFillFlowsAroundAStarOfTheBorderColour) {
  ScatterColours();
  // A closed green box with a green star (a plus) inside.
  gr_fill_style(1, 0);
  gr_bar(100, 100, 200, 160);
  gr_set_colour(2);
  gr_rectangle(100, 100, 200, 160);
  for (const auto& [x, y] :
       {std::pair{150, 130}, std::pair{149, 130}, std::pair{151, 130}, std::pair{150, 129}, std::pair{150, 131}}) {
    gr_put_pixel(x, y, 2);
  }
  const Screen before = CopyScreen();
  gr_fill_style(1, 4);
  gr_flood_fill(120, 120, 2);
  for (int y = 0; y < kScreenHeightPx; ++y) {
    for (int x = 0; x < kScreenWidthPx; ++x) {
      const bool interior = x > 100 && x < 200 && y > 100 && y < 160;
      const int was = ScreenAt(before, x, y);
      const int expected = interior && was != 2 ? 4 : was;
      ASSERT_EQ(gr_get_pixel(x, y), expected) << x << "," << y;
    }
  }
}

TEST_F(GraphicsFillTest, SpotlightFillWithThePatternInTheBorderColour) {
  ScatterColours();
  // The title's left spotlight over a starfield; stars of colour 2 count as border.
  gr_set_colour(2);
  gr_line(0, gr_max_y(), 200, 248);
  gr_line(0, gr_max_y(), 200, 320);
  gr_line(200, 248, 200, 320);
  const Screen before = CopyScreen();
  gr_fill_pattern(kLeftSpotPattern, 2);
  gr_flood_fill(195, 285, 2);
  // Painting green 1-bits while still searching would wall the search in;
  // the whole region must follow the pattern.
  const std::vector<bool> region = ReferenceRegion(before, 195, 285, 2);
  int inside = 0;
  for (int y = 0; y < kScreenHeightPx; ++y) {
    for (int x = 0; x < kScreenWidthPx; ++x) {
      const bool in = region[static_cast<std::size_t>(y) * kScreenWidthPx + x];
      inside += in;
      const int expected = in ? PatternColour(kLeftSpotPattern, 2, x, y) : ScreenAt(before, x, y);
      ASSERT_EQ(gr_get_pixel(x, y), expected) << x << "," << y;
    }
  }
  // The region is most of the triangle (about 6500 pixels), not a small island.
  EXPECT_GT(inside, 5000);
  EXPECT_LT(inside, 7300);
}

TEST_F(GraphicsFillTest, RightSpotlightOnACleanScreen) {
  gr_set_colour(2);
  gr_line(gr_max_x(), gr_max_y(), 440, 248);
  gr_line(gr_max_x(), gr_max_y(), 440, 320);
  gr_line(440, 248, 440, 320);
  gr_fill_pattern(kRightSpotPattern, 2);
  gr_flood_fill(445, 285, 2);
  for (int y = 280; y <= 290; ++y) {
    for (int x = 442; x <= 460; ++x) EXPECT_EQ(gr_get_pixel(x, y), PatternColour(kRightSpotPattern, 2, x, y));
  }
  EXPECT_EQ(gr_get_pixel(300, 285), 0);
  EXPECT_EQ(gr_get_pixel(600, 200), 0);
}

TEST_F(GraphicsFillTest, WholeScreenFills) {
  gr_fill_style(1, 4);
  gr_flood_fill(320, 175, 15);
  EXPECT_EQ(CountColour(4), kScreenWidthPx * kScreenHeightPx);
}

TEST_F(GraphicsFillTest, SerpentineRegionFillsWhole) {
  // Walls in every other column, open alternately at the bottom and the top:
  // one long winding region, the hardest case for the seed stack.
  gr_set_colour(1);
  for (int x = 1; x < kScreenWidthPx; x += 2) {
    if (x % 4 == 1) {
      gr_line(x, 0, x, kScreenHeightPx - 2);
    } else {
      gr_line(x, 1, x, kScreenHeightPx - 1);
    }
  }
  const int walls = CountColour(1);
  gr_fill_style(1, 5);
  gr_flood_fill(0, 0, 1);
  EXPECT_EQ(CountColour(5), kScreenWidthPx * kScreenHeightPx - walls);
}

TEST_F(GraphicsFillTest, FillIsFourConnected) {
  gr_set_colour(3);
  gr_line(0, 0, 349, 349);  // a diagonal: its pixels touch only at corners
  gr_fill_style(1, 4);
  gr_flood_fill(300, 10, 3);
  EXPECT_EQ(gr_get_pixel(300, 10), 4);
  EXPECT_EQ(gr_get_pixel(10, 300), 0);
}

TEST_F(GraphicsFillTest, NothingWhenTheSeedIsBorderOrOffScreen) {
  gr_put_pixel(10, 10, 7);
  gr_fill_style(1, 4);
  gr_flood_fill(10, 10, 7);
  gr_flood_fill(-1, 10, 7);
  gr_flood_fill(10, 350, 7);
  EXPECT_EQ(CountColour(4), 0);
}

}  // namespace

}  // namespace veld
