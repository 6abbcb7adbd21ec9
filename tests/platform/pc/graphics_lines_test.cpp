// Lines, rectangles, circles and the XOR write mode.
#include <climits>
#include <set>
#include <utility>

#include "graphics_fixture.h"

namespace veld {

namespace {

using GraphicsLinesTest = GraphicsTest;
using PixelSet = std::set<std::pair<int, int>>;

// Reads the whole screen back, so a stray pixel anywhere makes two results differ, while the order
// of drawing plays no part.
PixelSet PixelsOf(int colour) {
  PixelSet pixels;
  for (int y = 0; y < kScreenHeightPx; ++y) {
    for (int x = 0; x < kScreenWidthPx; ++x) {
      if (gr_get_pixel(x, y) == colour) pixels.insert({x, y});
    }
  }
  return pixels;
}

PixelSet Shifted(const PixelSet& pixels, int dx, int dy) {
  PixelSet out;
  for (const auto& [x, y] : pixels) {
    // Points pushed off the screen are dropped, because a set from PixelsOf can hold only
    // on-screen points.
    if (x + dx >= 0 && x + dx < kScreenWidthPx && y + dy >= 0 && y + dy < kScreenHeightPx) out.insert({x + dx, y + dy});
  }
  return out;
}

struct Segment {
  int x1, y1, x2, y2;
};
// From (5, 5) to (105, 55) every odd step falls midway between two rows, which puts the rounding
// to the test; other cases start off the screen or are a single point.
const Segment kSegments[] = {
    {10, 10, 200, 10},    {10, 10, 10, 200},  {5, 5, 105, 55},      {300, 20, 250, 340},  {0, 349, 639, 0},
    {600, 100, 700, 130}, {-50, -20, 40, 90}, {320, 175, 320, 175}, {100, 100, 103, 110}, {17, 3, 9, 4},
};

TEST_F(GraphicsLinesTest, ReversedLineCoversTheSamePixels) {
  for (const Segment& s : kSegments) {
    gr_clear();
    gr_line(s.x1, s.y1, s.x2, s.y2);
    const PixelSet forward = PixelsOf(15);
    gr_clear();
    gr_line(s.x2, s.y2, s.x1, s.y1);
    // On the line from (5, 5) to (105, 55) the exact y at x = 6 is 5.5, so rows 5 and 6 are
    // equally near, and drawing from either end has to settle on the same one.
    EXPECT_EQ(PixelsOf(15), forward) << s.x1 << "," << s.y1 << " " << s.x2 << "," << s.y2;
  }
}

TEST_F(GraphicsLinesTest, LinesHaveTheirEndPointsAndOnePixelPerStep) {
  for (const Segment& s : kSegments) {
    gr_clear();
    gr_line(s.x1, s.y1, s.x2, s.y2);
    for (const auto& [x, y] : {std::pair{s.x1, s.y1}, std::pair{s.x2, s.y2}}) {
      if (x >= 0 && x < kScreenWidthPx && y >= 0 && y < kScreenHeightPx) {
        EXPECT_EQ(gr_get_pixel(x, y), 15);
      }
    }
    // One pixel per column (or row, for steep lines), each next to the exact
    // line by at most half a pixel.
    const int dx = s.x2 - s.x1, dy = s.y2 - s.y1;
    // Equal spans count as x-major. So dy is never zero in the steep branch, and dx is zero in the
    // other only when dy is too, as for the point at (320, 175), where the conditional avoids 0 /
    // 0.
    const bool x_major = std::abs(dx) >= std::abs(dy);
    for (const auto& [x, y] : PixelsOf(15)) {
      if (x_major) {
        const double exact = dx == 0 ? s.y1 : s.y1 + static_cast<double>(dy) * (x - s.x1) / dx;
        EXPECT_LE(std::abs(y - exact), 0.5) << x << "," << y;
      } else {
        const double exact = s.x1 + static_cast<double>(dx) * (y - s.y1) / dy;
        EXPECT_LE(std::abs(x - exact), 0.5) << x << "," << y;
      }
    }
  }
  gr_clear();
  gr_line(2, 5, 7, 5);
  EXPECT_EQ(PixelsOf(15), (PixelSet{{2, 5}, {3, 5}, {4, 5}, {5, 5}, {6, 5}, {7, 5}}));
  gr_clear();
  gr_line(-100, 50, 100, 50);  // clipped at the left edge
  EXPECT_EQ(CountColour(15), 101);
  EXPECT_EQ(gr_get_pixel(0, 50), 15);
}

TEST_F(GraphicsLinesTest, FarOffLinesAreClippedQuickly) {
  gr_line(INT_MIN / 2, INT_MIN / 2, INT_MAX / 2, INT_MAX / 2);
  // The span is 4000000000, too large for a 32-bit int, so the clipping has to take differences in
  // a wider type. Walking it pixel by pixel would take billions of steps.
  gr_line(-2000000000, 100, 2000000000, 101);
  gr_line(100, -2000000000, 101, 2000000000);
  EXPECT_GT(CountColour(15), 0);
  gr_line_style(0, 0, 3);
  // The last two calls have no picture to check and only have to return; the square of the radius,
  // 1000000000000, is also beyond 32 bits.
  gr_rectangle(-2000000000, -2000000000, 2000000000, 2000000000);
  gr_circle(320, 175, 1000000);
}

TEST_F(GraphicsLinesTest, ThickLinesAreThreeParallelLines) {
  for (const Segment& s : kSegments) {
    gr_clear();
    gr_line(s.x1, s.y1, s.x2, s.y2);
    const PixelSet thin = PixelsOf(15);
    gr_clear();
    gr_line_style(0, 0, 3);
    gr_line(s.x1, s.y1, s.x2, s.y2);
    gr_line_style(0, 0, 1);
    // Offset in y for lines nearer horizontal, in x otherwise.
    const bool x_major = std::abs(s.x2 - s.x1) >= std::abs(s.y2 - s.y1);
    gr_clear();
    // Builds the thick line from thin ones: a level segment at y = 10 gives rows 9, 10 and 11.
    for (int offset = -1; offset <= 1; ++offset) {
      gr_line(s.x1 + (x_major ? 0 : offset), s.y1 + (x_major ? offset : 0), s.x2 + (x_major ? 0 : offset),
              s.y2 + (x_major ? offset : 0));
    }
    const PixelSet three = PixelsOf(15);
    gr_clear();
    gr_line_style(0, 0, 3);
    gr_line(s.x1, s.y1, s.x2, s.y2);
    gr_line_style(0, 0, 1);
    EXPECT_EQ(PixelsOf(15), three);
    // The middle line is the thin one; the others are its shifted copies.
    if (s.y1 > 0 && s.y2 > 0 && s.x1 > 0 && s.x2 > 0 && s.y1 < 349 && s.y2 < 349 && s.x1 < 639 && s.x2 < 639) {
      // Segments touching or crossing the edge are left out, because shifting clipped pixels
      // differs from clipping a shifted line. From (-50, -20) to (40, 90), row 40 falls at x = -1
      // and is missing from the thin set, yet the line offset by 1 shows it at x = 0.
      PixelSet expected = thin;
      for (const auto& p : Shifted(thin, x_major ? 0 : -1, x_major ? -1 : 0)) expected.insert(p);
      for (const auto& p : Shifted(thin, x_major ? 0 : 1, x_major ? 1 : 0)) expected.insert(p);
      EXPECT_EQ(three, expected);
    }
  }
}

TEST_F(GraphicsLinesTest, XorTwiceRestoresTheScreen) {
  ScatterColours();
  const Screen before = CopyScreen();
  gr_write_mode(1);
  gr_set_colour(15);
  auto draw = [] {
    for (const int thickness : {1, 3}) {
      gr_line_style(0, 0, thickness);
      for (const Segment& s : kSegments) gr_line(s.x1, s.y1, s.x2, s.y2);
      gr_rectangle(50, 60, 250, 160);
      gr_rectangle(300, 300, 301, 340);  // sides that touch
      gr_rectangle(400, 100, 400, 100);  // a single point
      gr_rectangle(0, 0, 639, 349);
    }
  };
  draw();
  EXPECT_NE(CopyScreen(), before);
  // Both passes hit a pixel equally often, so the total is even whatever overlaps within a pass,
  // and the XORs cancel: 6 becomes 9, then 6 again. The lambda sets the thickness itself, so this
  // pass starts thin like the first.
  draw();
  EXPECT_EQ(CopyScreen(), before);
}

TEST_F(GraphicsLinesTest, XorRectangleKeepsItsCorners) {
  gr_write_mode(1);
  gr_set_colour(9);
  gr_rectangle(10, 20, 30, 40);
  for (const auto& [x, y] : {std::pair{10, 20}, std::pair{30, 20}, std::pair{10, 40}, std::pair{30, 40}}) {
    EXPECT_EQ(gr_get_pixel(x, y), 9) << x << "," << y;
  }
  // Two rows of 21 pixels include the corners, and the columns add only the 19 rows between, 80 in
  // all. A corner XORed by two sides would be back at 0.
  EXPECT_EQ(CountColour(9), 2 * 21 + 2 * 19);
  // A sparkle arm XORed into a white pixel clears it.
  gr_put_pixel(100, 100, 15);
  gr_set_colour(15);
  gr_line(98, 100, 102, 100);
  EXPECT_EQ(gr_get_pixel(100, 100), 0);
  EXPECT_EQ(gr_get_pixel(99, 100), 15);
}

TEST_F(GraphicsLinesTest, ThickFrameOnTheScreenEdge) {
  gr_set_colour(12);
  gr_line_style(0, 0, 3);
  gr_rectangle(0, 0, gr_max_x(), gr_max_y());
  // The outer third of each side falls off the screen: two rows and columns remain.
  for (int x = 0; x < kScreenWidthPx; ++x) {
    for (const int y : {0, 1, 348, 349}) ASSERT_EQ(gr_get_pixel(x, y), 12) << x << "," << y;
  }
  for (int y = 0; y < kScreenHeightPx; ++y) {
    for (const int x : {0, 1, 638, 639}) ASSERT_EQ(gr_get_pixel(x, y), 12) << x << "," << y;
  }
  // The four full rows already hold the corners, so each of the four columns adds only 350 - 4 =
  // 346 pixels, 3944 in all.
  EXPECT_EQ(CountColour(12), 2 * 2 * 640 + 2 * 2 * 346);
  EXPECT_EQ(gr_get_pixel(2, 2), 0);
}

TEST_F(GraphicsLinesTest, ThickRectangleInTheOpen) {
  gr_line_style(0, 0, 3);
  gr_rectangle(100, 100, 120, 110);
  // Top side: rows 99..101 over x 100..120; left side: columns 99..101 over y 100..110.
  EXPECT_EQ(gr_get_pixel(100, 99), 15);
  EXPECT_EQ(gr_get_pixel(120, 99), 15);
  EXPECT_EQ(gr_get_pixel(99, 99), 0);  // the sides do not meet beyond their ends
  EXPECT_EQ(gr_get_pixel(99, 100), 15);
  EXPECT_EQ(gr_get_pixel(121, 110), 15);
  EXPECT_EQ(gr_get_pixel(102, 102), 0);
  EXPECT_EQ(gr_get_pixel(101, 102), 15);
}

TEST_F(GraphicsLinesTest, CircleIsCorrectedForThePixelAspect) {
  // The vertical radius ry is r * 35 / 48, rounded: 6 gives 4.4, so 4, and 100 gives 72.9, so 73.
  const struct {
    int x, y, r, ry;
  } cases[] = {{320, 175, 48, 35}, {53, 314, 6, 4}, {100, 100, 1, 1}, {200, 200, 100, 73}};
  for (const auto& c : cases) {
    gr_clear();
    gr_circle(c.x, c.y, c.r);
    EXPECT_EQ(gr_get_pixel(c.x, c.y - c.ry), 15) << c.r;
    EXPECT_EQ(gr_get_pixel(c.x, c.y + c.ry), 15) << c.r;
    EXPECT_EQ(gr_get_pixel(c.x - c.r, c.y), 15) << c.r;
    EXPECT_EQ(gr_get_pixel(c.x + c.r, c.y), 15) << c.r;
    EXPECT_EQ(gr_get_pixel(c.x, c.y), 0) << c.r;
    // Nothing beyond the ellipse's box, and the outline is symmetric.
    const int inside = CountColour(15, c.x - c.r, c.y - c.ry, c.x + c.r, c.y + c.ry);
    EXPECT_EQ(CountColour(15), inside) << c.r;
    for (const auto& [x, y] : PixelsOf(15)) {
      EXPECT_EQ(gr_get_pixel(2 * c.x - x, y), 15);
      EXPECT_EQ(gr_get_pixel(x, 2 * c.y - y), 15);
    }
    // A closed outline: no gaps between neighbouring points (8-connected).
    for (const auto& [x, y] : PixelsOf(15)) {
      int neighbours = 0;
      for (int dy = -1; dy <= 1; ++dy) {
        // The term (dx || dy) keeps a pixel from counting itself. On a closed outline the curve
        // both enters and leaves each pixel, hence two neighbours at least.
        for (int dx = -1; dx <= 1; ++dx) neighbours += (dx || dy) && gr_get_pixel(x + dx, y + dy) == 15;
      }
      EXPECT_GE(neighbours, 2) << x << "," << y;
    }
  }
}

TEST_F(GraphicsLinesTest, CircleIsDrawnInCopyModeAndClipped) {
  gr_write_mode(1);
  gr_set_colour(4);
  gr_circle(0, 0, 30);
  // XORing the same circle again would erase it, so the 4s read below show that the write mode was
  // ignored. The vertical radius is 30 * 35 / 48 = 21.9, hence row 22.
  gr_circle(0, 0, 30);
  EXPECT_EQ(gr_get_pixel(30, 0), 4);
  EXPECT_EQ(gr_get_pixel(0, 22), 4);
}

TEST_F(GraphicsLinesTest, DashedStyleLeavesGaps) {
  gr_line_style(3, 0, 1);
  gr_line(0, 0, 31, 0);
  EXPECT_EQ(CountColour(15), 16);
  EXPECT_EQ(gr_get_pixel(0, 0), 15);
  EXPECT_EQ(gr_get_pixel(4, 0), 0);
  gr_clear();
  gr_line_style(4, 0x8000, 1);  // a user pattern: one dot in sixteen
  gr_line(0, 5, 47, 5);
  // The 48 pixels hold three whole repeats of the 16-bit pattern, and 0x8000 has one bit set, so
  // three dots remain.
  EXPECT_EQ(CountColour(15), 3);
}

}  // namespace

}  // namespace veld
