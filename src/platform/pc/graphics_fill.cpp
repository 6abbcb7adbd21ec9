// Bars, fill styles and 8x8 fill patterns, flood fill.
#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "platform/pc/display.h"
#include "platform/pc/graphics.h"
#include "platform/pc/graphics_internal.h"

namespace veld {

namespace graphics {
namespace {

constexpr int kEmptyFill = 0;
constexpr int kUserFill = 12;

// The built-in patterns, one byte per row from the top, bit 7 leftmost.
constexpr std::array<std::array<std::uint8_t, 8>, 13> kFillPatterns = {{
    {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00},  // 0 empty
    {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},  // 1 solid
    {0xFF, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00},  // 2 horizontal lines
    {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80},  // 3 thin slashes
    {0x03, 0x06, 0x0C, 0x18, 0x30, 0x60, 0xC0, 0x81},  // 4 thick slashes
    {0xC0, 0x60, 0x30, 0x18, 0x0C, 0x06, 0x03, 0x81},  // 5 thick backslashes
    {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01},  // 6 thin backslashes
    {0xFF, 0x88, 0x88, 0x88, 0xFF, 0x88, 0x88, 0x88},  // 7 hatch
    {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81},  // 8 cross-hatch
    {0xCC, 0x33, 0xCC, 0x33, 0xCC, 0x33, 0xCC, 0x33},  // 9 interleave
    {0x80, 0x00, 0x08, 0x00, 0x80, 0x00, 0x08, 0x00},  // 10 wide dots
    {0x88, 0x00, 0x22, 0x00, 0x88, 0x00, 0x22, 0x00},  // 11 close dots
    {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00},  // 12 user (set by gr_fill_pattern)
}};

// The fill colour of a screen pixel: the pattern is laid on the screen's own
// grid, so neighbouring fills line up.
inline std::uint8_t FillColourAt(const FillSettings& fill, int x, int y) {
  return (fill.rows[y & 7] & (0x80 >> (x & 7))) ? static_cast<std::uint8_t>(fill.colour) : 0;
}

}  // namespace
}  // namespace graphics

using graphics::State;

void gr_bar(int x1, int y1, int x2, int y2) {
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  x1 = std::max(x1, 0);
  y1 = std::max(y1, 0);
  x2 = std::min(x2, kScreenWidthPx - 1);
  y2 = std::min(y2, kScreenHeightPx - 1);
  const graphics::FillSettings& fill = State().fill;
  for (int y = y1; y <= y2; ++y) {
    for (int x = x1; x <= x2; ++x) graphics::Pixel(x, y) = graphics::FillColourAt(fill, x, y);
  }
  display_touch();
}

void gr_fill_style(int pattern, int colour) {
  graphics::FillSettings& fill = State().fill;
  if (pattern < graphics::kEmptyFill || pattern > graphics::kUserFill) return;
  fill.style = pattern;
  fill.colour = colour & 0x0F;
  fill.rows =
      pattern == graphics::kUserFill ? fill.user_rows : graphics::kFillPatterns[static_cast<std::size_t>(pattern)];
}

void gr_fill_pattern(const std::uint8_t pattern[8], int colour) {
  graphics::FillSettings& fill = State().fill;
  std::copy(pattern, pattern + 8, fill.user_rows.begin());
  fill.style = graphics::kUserFill;
  fill.colour = colour & 0x0F;
  fill.rows = fill.user_rows;
}

void gr_flood_fill(int x, int y, int border) {
  if (!graphics::OnScreen(x, y)) return;
  border &= 0x0F;
  if (graphics::Pixel(x, y) == border) return;

  // First the region: the 4-connected pixels not of the border colour,
  // found span by span with an explicit stack of seeds. Painting comes only
  // afterwards, so a fill colour equal to the border colour cannot confuse
  // the search.
  std::vector<std::uint8_t> in_region(static_cast<std::size_t>(kScreenWidthPx) * kScreenHeightPx, 0);
  auto index = [](int px, int py) { return static_cast<std::size_t>(py * kScreenWidthPx + px); };
  auto open = [&](int px, int py) { return graphics::Pixel(px, py) != border && !in_region[index(px, py)]; };
  struct Seed {
    int x, y;
  };
  std::vector<Seed> seeds;
  seeds.push_back({x, y});
  while (!seeds.empty()) {
    const Seed seed = seeds.back();
    seeds.pop_back();
    if (!open(seed.x, seed.y)) continue;
    int left = seed.x, right = seed.x;
    while (left > 0 && open(left - 1, seed.y)) --left;
    while (right < kScreenWidthPx - 1 && open(right + 1, seed.y)) ++right;
    for (int px = left; px <= right; ++px) in_region[index(px, seed.y)] = 1;
    // One seed per run of open pixels in the rows above and below.
    for (const int ny : {seed.y - 1, seed.y + 1}) {
      if (ny < 0 || ny >= kScreenHeightPx) continue;
      bool in_run = false;
      for (int px = left; px <= right; ++px) {
        if (open(px, ny)) {
          if (!in_run) seeds.push_back({px, ny});
          in_run = true;
        } else {
          in_run = false;
        }
      }
    }
  }

  const graphics::FillSettings& fill = State().fill;
  for (int py = 0; py < kScreenHeightPx; ++py) {
    for (int px = 0; px < kScreenWidthPx; ++px) {
      if (in_region[index(px, py)]) graphics::Pixel(px, py) = graphics::FillColourAt(fill, px, py);
    }
  }
  display_touch();
}

}  // namespace veld
