#pragma once
// A graphics screen freshly entered on the headless device, and helpers to
// look at it.
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "platform/device/headless/headless.h"
#include "platform/pc/display.h"
#include "platform/pc/graphics.h"
#include "support/fresh_platform.h"

namespace veld {

using Screen = std::vector<std::uint8_t>;

inline Screen CopyScreen() {
  const std::uint8_t* pixels = gr_screen_pixels();
  return Screen(pixels, pixels + kScreenWidthPx * kScreenHeightPx);
}

inline int ScreenAt(const Screen& screen, int x, int y) {
  return screen[static_cast<std::size_t>(y) * kScreenWidthPx + x];
}

// Pixels of `colour` inside the rectangle, ends included.
inline int CountColour(int colour, int x1 = 0, int y1 = 0, int x2 = kScreenWidthPx - 1, int y2 = kScreenHeightPx - 1) {
  int count = 0;
  for (int y = y1; y <= y2; ++y) {
    for (int x = x1; x <= x2; ++x) count += gr_get_pixel(x, y) == colour;
  }
  return count;
}

// Scatters colours 0..15 over the screen (a fixed pseudo-random pattern), so
// that drawing over it shows what changed.
inline void ScatterColours() {
  std::uint32_t seed = 12345;
  for (int y = 0; y < kScreenHeightPx; ++y) {
    for (int x = 0; x < kScreenWidthPx; ++x) {
      seed = seed * 1103515245u + 12345u;
      gr_put_pixel(x, y, static_cast<int>(seed >> 16) & 15);
    }
  }
}

class GraphicsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    StartHeadless();
    ASSERT_GE(gr_register_driver(), 0);
    ASSERT_EQ(gr_register_font(StrokedFont::Gothic), kGothicFont);
    ASSERT_EQ(gr_register_font(StrokedFont::SansSerif), kSansSerifFont);
    gr_set_upper_glyphs(nullptr);
    gr_enter(kEgaDriver, kEgaHighMode, "");
    ASSERT_EQ(gr_result(), kGrOk);
  }
};

}  // namespace veld
