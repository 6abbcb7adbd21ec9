/*
 * Compares the graphics screen with a stored PNG, or writes that PNG when the environment asks for
 * it. Colour numbers are turned into RGB first, because the PNG reader and writer both work in
 * RGB. An unreadable file, a wrong size and differing pixels each fail with their own message.
 */
#include "support/golden_screen.h"

#include <cstdlib>
#include <filesystem>
#include <vector>

#include "platform/device/png_io.h"
#include "platform/pc/display.h"
#include "platform/pc/graphics.h"

namespace veld {

::testing::AssertionResult ScreenMatchesGolden(const std::string& name) {
  const std::filesystem::path path = std::filesystem::path(VELD_SOURCE_DIR) / "tests" / "golden" / (name + ".png");
  const std::uint8_t* screen = gr_screen_pixels();
  std::vector<std::uint32_t> rgb(static_cast<std::size_t>(kScreenWidthPx) * kScreenHeightPx);
  // The mask keeps the palette index within 0 to 15.
  for (std::size_t i = 0; i < rgb.size(); ++i) rgb[i] = kPaletteRgb[screen[i] & 15];

  const char* update = std::getenv("VELD_UPDATE_GOLDEN");
  if (update && std::string(update) == "1") {
    std::filesystem::create_directories(path.parent_path());
    if (!WritePngRgb(path.string(), rgb.data(), kScreenWidthPx, kScreenHeightPx)) {
      return ::testing::AssertionFailure() << "cannot write " << path;
    }
    return ::testing::AssertionSuccess() << "written " << path;
  }
  PngImage golden;
  std::string error;
  if (!ReadPngRgb(path.string(), golden, &error)) {
    return ::testing::AssertionFailure() << "no golden snapshot " << path << " (" << error
                                         << "); VELD_UPDATE_GOLDEN=1 writes it";
  }
  // The sizes must agree before the loop below, which uses one index for both images.
  if (golden.width_px != kScreenWidthPx || golden.height_px != kScreenHeightPx) {
    return ::testing::AssertionFailure() << path << " is not " << kScreenWidthPx << "x" << kScreenHeightPx;
  }
  int mismatches = 0;
  ::testing::AssertionResult result = ::testing::AssertionSuccess();
  for (std::size_t i = 0; i < rgb.size(); ++i) {
    if (golden.rgb[i] == rgb[i]) continue;
    if (mismatches == 0) result = ::testing::AssertionFailure() << "the screen differs from " << path << ":";
    // Only the first ten differing pixels are listed, while counting goes on for the total. The
    // index becomes column and row: at a width of 640, i = 1285 prints as (5, 2).
    if (++mismatches <= 10) {
      result << "\n  (" << i % kScreenWidthPx << ", " << i / kScreenWidthPx << ") colour " << int{screen[i]};
    }
  }
  if (mismatches > 10) result << "\n  ... " << mismatches << " pixels in all";
  return result;
}

}  // namespace veld
