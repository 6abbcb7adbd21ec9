#pragma once
// Helpers of the item tests: a scratch working directory, a white graphics
// screen, pictures and pixel checks.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/device/headless/headless.h"
#include "platform/device/headless/replay_script.h"
#include "platform/pc/display.h"
#include "platform/pc/graphics.h"
#include "platform/pc/image_buffer.h"
#include "platform/pc/keyboard.h"
#include "platform/services/exit.h"
#include "support/program_exit.h"
#include "support/replay_harness.h"

namespace veld {

namespace items_test {

// A fresh working directory for the life of the object: the program opens
// its files by bare name.
class ScratchDir {
 public:
  ScratchDir() : chdir_(dir_.path()) {}

 private:
  TempDir dir_;
  ScopedChdir chdir_;
};

inline void WriteBytes(const std::string& name, const std::vector<std::uint8_t>& bytes) {
  veld::WriteFile(name, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

// Graphics mode as the item screens find it: defaults, white background.
inline void EnterWhiteGraphics() {
  StartHeadless();
  gr_register_driver();
  gr_enter(kEgaDriver, kEgaHighMode, "");
  ASSERT_EQ(gr_result(), kGrOk);
  gr_set_bk_colour(15);
}

// Gives the headless device a script of keys (replay key names) that come
// as a subject types them: each after a pause in which the program finds no
// key waiting and draws what it draws while it waits. After the last key and
// one more pause the device ends the program with exit code 120.
inline void UseKeys(const std::vector<std::string>& key_names) {
  // A pause of 2 ms: a poll that finds no key lets 1 ms pass.
  std::string text = "wait 2\n";
  for (const std::string& name : key_names) text += "key " + name + "\nwait 2\n";
  FeedScript(text);
}

using Screen = std::vector<std::uint8_t>;
inline Screen CopyScreen() {
  const std::uint8_t* pixels = gr_screen_pixels();
  return Screen(pixels, pixels + kScreenWidthPx * kScreenHeightPx);
}

// Reports the first pixel where two screens differ.
inline ::testing::AssertionResult SameScreen(const Screen& actual, const Screen& expected) {
  for (int y = 0; y < kScreenHeightPx; ++y) {
    for (int x = 0; x < kScreenWidthPx; ++x) {
      const std::size_t i = static_cast<std::size_t>(y) * kScreenWidthPx + x;
      if (actual[i] != expected[i]) {
        return ::testing::AssertionFailure()
               << "pixel (" << x << ", " << y << ") is " << int(actual[i]) << ", expected " << int(expected[i]);
      }
    }
  }
  return ::testing::AssertionSuccess();
}

// The distinct colours other than 0 in a rectangle of the screen, ends included.
inline std::vector<int> InkColours(int x1, int y1, int x2, int y2) {
  std::vector<bool> seen(16, false);
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x) seen[gr_get_pixel(x, y)] = true;
  std::vector<int> colours;
  for (int c = 1; c < 16; ++c)
    if (seen[c]) colours.push_back(c);
  return colours;
}

// A picture with every colour number in it, no two neighbours alike along a
// row, so that a shifted or mirrored drawing shows.
inline IndexedImage PatternImage(int width_px, int height_px) {
  IndexedImage image{width_px, height_px, {}};
  image.pixels.resize(static_cast<std::size_t>(width_px) * height_px);
  for (int y = 0; y < height_px; ++y)
    for (int x = 0; x < width_px; ++x)
      image.pixels[static_cast<std::size_t>(y) * width_px + x] = static_cast<std::uint8_t>((x + 5 * y + x / 16) % 16);
  return image;
}

inline std::vector<std::uint8_t> PictureBytes(int width_px, int height_px) {
  return EncodeImageBuffer(PatternImage(width_px, height_px));
}

}  // namespace items_test

}  // namespace veld
