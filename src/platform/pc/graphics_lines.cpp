// Lines (thickness 1 and 3, line styles), rectangles, circles, write modes.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "platform/pc/display.h"
#include "platform/pc/graphics.h"
#include "platform/pc/graphics_internal.h"

namespace veld {

namespace graphics {

namespace {

// Floor division for a positive divisor.
std::int64_t FloorDiv(__int128 a, std::int64_t b) {
  return static_cast<std::int64_t>(a >= 0 ? a / b : -((-a + b - 1) / b));
}

std::uint16_t StylePattern(const LineSettings& line) {
  switch (line.style) {
    case 1: return 0xAAAA;  // dotted
    case 2: return 0xFF18;  // dash-dot
    case 3: return 0xF0F0;  // dashed
    case 4: return line.pattern;
    default: return 0xFFFF;
  }
}

bool IsSolid() { return StylePattern(State().line) == 0xFFFF; }

}  // namespace

void DrawThinLine(long long x1, long long y1, long long x2, long long y2, int colour, bool xor_mode, bool use_style) {
  const std::uint16_t pattern = use_style ? StylePattern(State().line) : 0xFFFF;
  const long long dx = std::llabs(x2 - x1);
  const long long dy = std::llabs(y2 - y1);
  const bool x_major = dx >= dy;
  // Walk from the end with the smaller major coordinate, so that a line and
  // its reverse cover the same pixels (XOR twice then restores the screen).
  if ((x_major && x2 < x1) || (!x_major && y2 < y1)) {
    std::swap(x1, x2);
    std::swap(y1, y2);
  }
  const long long major_length = x_major ? dx : dy;
  const long long minor_delta = x_major ? y2 - y1 : x2 - x1;
  const long long major_start = x_major ? x1 : y1;
  const long long minor_start = x_major ? y1 : x1;
  const long long major_limit = x_major ? kScreenWidthPx - 1 : kScreenHeightPx - 1;
  // Only the steps that can land on the screen are walked.
  const long long first = std::max(0LL, -major_start);
  const long long last = std::min(major_length, major_limit - major_start);
  for (long long step = first; step <= last; ++step) {
    if (!(pattern & (0x8000 >> (step % 16)))) continue;
    // The minor coordinate rounded to the nearest pixel, halves upwards
    // (128 bits: far-off end points must not overflow).
    const long long minor =
        major_length == 0
            ? minor_start
            : minor_start + FloorDiv(2 * static_cast<__int128>(step) * minor_delta + major_length, 2 * major_length);
    const long long major = major_start + step;
    const long long x = x_major ? major : minor;
    const long long y = x_major ? minor : major;
    if (x >= 0 && x < kScreenWidthPx && y >= 0 && y < kScreenHeightPx) {
      Plot(static_cast<int>(x), static_cast<int>(y), colour, xor_mode);
    }
  }
}

namespace {

// A line in the current style: three parallel lines when thick, set apart
// across the line's major direction.
void DrawStyledLine(int x1, int y1, int x2, int y2) {
  const GraphicsState& s = State();
  const bool xor_mode = s.write_mode == 1;
  if (s.line.thickness != 3) {
    DrawThinLine(x1, y1, x2, y2, s.colour, xor_mode, true);
    return;
  }
  const bool x_major = std::llabs(static_cast<long long>(x2) - x1) >= std::llabs(static_cast<long long>(y2) - y1);
  for (long long offset = -1; offset <= 1; ++offset) {
    if (x_major) {
      DrawThinLine(x1, y1 + offset, x2, y2 + offset, s.colour, xor_mode, true);
    } else {
      DrawThinLine(x1 + offset, y1, x2 + offset, y2, s.colour, xor_mode, true);
    }
  }
}

// Plots the row span x_from..x_to, clipped.
void PlotSpan(long long y, long long x_from, long long x_to, int colour, bool xor_mode) {
  if (y < 0 || y >= kScreenHeightPx) return;
  x_from = std::max(x_from, 0LL);
  x_to = std::min(x_to, static_cast<long long>(kScreenWidthPx - 1));
  for (long long x = x_from; x <= x_to; ++x) Plot(static_cast<int>(x), static_cast<int>(y), colour, xor_mode);
}

}  // namespace

}  // namespace graphics

using graphics::State;

void gr_line(int x1, int y1, int x2, int y2) {
  graphics::DrawStyledLine(x1, y1, x2, y2);
  display_touch();
}

void gr_rectangle(int left, int top_side, int right, int bottom_side) {
  const graphics::GraphicsState& s = State();
  long long x1 = std::min(left, right), x2 = std::max(left, right);
  long long y1 = std::min(top_side, bottom_side), y2 = std::max(top_side, bottom_side);
  if (!graphics::IsSolid()) {
    const int l = static_cast<int>(x1), r = static_cast<int>(x2), t = static_cast<int>(y1), b = static_cast<int>(y2);
    graphics::DrawStyledLine(l, t, r, t);
    graphics::DrawStyledLine(r, t, r, b);
    graphics::DrawStyledLine(r, b, l, b);
    graphics::DrawStyledLine(l, b, l, t);
    display_touch();
    return;
  }
  // The union of the four sides, row by row, so that in XOR mode each pixel
  // is touched once and the corners do not cancel out. A thick side is three
  // parallel lines: the top and bottom ones shifted in y, the left and right
  // ones in x.
  const long long half = s.line.thickness == 3 ? 1 : 0;
  const bool xor_mode = s.write_mode == 1;
  const long long top = std::max(y1 - half, 0LL);
  const long long bottom = std::min(y2 + half, static_cast<long long>(kScreenHeightPx - 1));
  for (long long y = top; y <= bottom; ++y) {
    const bool in_top = y >= y1 - half && y <= y1 + half;
    const bool in_bottom = y >= y2 - half && y <= y2 + half;
    if (in_top || in_bottom) {
      // A horizontal side spans x1..x2; vertical sides may stick out by `half`.
      long long from = x1, to = x2;
      if (y >= y1 && y <= y2) {
        from = x1 - half;
        to = x2 + half;
      }
      graphics::PlotSpan(y, from, to, s.colour, xor_mode);
    } else if (y >= y1 && y <= y2) {
      const long long left_to = x1 + half, right_from = x2 - half;
      if (left_to >= right_from) {
        graphics::PlotSpan(y, x1 - half, x2 + half, s.colour, xor_mode);
      } else {
        graphics::PlotSpan(y, x1 - half, left_to, s.colour, xor_mode);
        graphics::PlotSpan(y, right_from, x2 + half, s.colour, xor_mode);
      }
    }
  }
  display_touch();
}

void gr_circle(int x, int y, int radius) {
  // Each pixel is 48/35 times taller than wide: fewer rows make it round.
  const int colour = State().colour;
  // Beyond 16-bit coordinates nothing of the outline can be on the screen's
  // coordinate range; this also keeps the arithmetic below within 64 bits.
  if (radius < 0 || radius > 0x7FFF) return;
  const std::int64_t rx = radius;
  const std::int64_t ry = static_cast<std::int64_t>(std::lround(radius * 35.0 / 48.0));
  auto plot4 = [&](std::int64_t px, std::int64_t py) {
    for (const std::int64_t sx : {px, -px}) {
      for (const std::int64_t sy : {py, -py}) {
        const std::int64_t cx = x + sx, cy = y + sy;
        if (cx >= 0 && cx < kScreenWidthPx && cy >= 0 && cy < kScreenHeightPx) {
          graphics::Plot(static_cast<int>(cx), static_cast<int>(cy), colour, false);
        }
      }
    }
  };
  if (ry == 0) {
    for (std::int64_t px = 0; px <= rx; ++px) plot4(px, 0);
    display_touch();
    return;
  }
  // Midpoint ellipse: region 1 steps in x, region 2 steps in y.
  const std::int64_t rx2 = rx * rx, ry2 = ry * ry;
  std::int64_t px = 0, py = ry;
  std::int64_t d1 = 4 * ry2 - 4 * rx2 * ry + rx2;  // 4 x the usual decision value
  while (ry2 * px <= rx2 * py) {
    plot4(px, py);
    if (d1 < 0) {
      d1 += 4 * ry2 * (2 * px + 3);
    } else {
      d1 += 4 * ry2 * (2 * px + 3) - 8 * rx2 * (py - 1);
      --py;
    }
    ++px;
  }
  // Region 2 decision at (px + 1/2, py - 1), scaled by 4.
  std::int64_t d2 = ry2 * (2 * px + 1) * (2 * px + 1) + 4 * rx2 * (py - 1) * (py - 1) - 4 * rx2 * ry2;
  while (py >= 0) {
    plot4(px, py);
    if (d2 > 0) {
      d2 += 4 * rx2 * (3 - 2 * py);
    } else {
      d2 += 8 * ry2 * (px + 1) + 4 * rx2 * (3 - 2 * py);
      ++px;
    }
    --py;
  }
  display_touch();
}

void gr_line_style(int style, unsigned pattern, int thickness) {
  graphics::LineSettings& line = State().line;
  if (style < 0 || style > 4) return;
  line.style = style;
  line.pattern = static_cast<std::uint16_t>(pattern & 0xFFFF);
  line.thickness = thickness == 3 ? 3 : 1;
}

void gr_write_mode(int mode) {
  if (mode == 0 || mode == 1) State().write_mode = mode;
}

}  // namespace veld
