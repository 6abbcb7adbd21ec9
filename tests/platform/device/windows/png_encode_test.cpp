// The zlib-only PNG writer of the Windows build, read back with libpng.
#include "platform/device/windows/png_encode.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <vector>

#include <gtest/gtest.h>

#include "platform/device/png_io.h"

namespace veld::windows_device {
namespace {

TEST(PngEncode, LibpngReadsBackEveryPixel) {
  constexpr int kW = 640, kH = 350;
  // Rows lie one after another, so pixel (x, y) is element y * kW + x, a plain 32-bit value with
  // red in bits 16..23, green in 8..15 and blue in 0..7.
  std::vector<std::uint32_t> rgb(static_cast<std::size_t>(kW) * kH);
  for (int y = 0; y < kH; ++y) {
    for (int x = 0; x < kW; ++x) {
      // Neighbouring pixels differ in both directions, so a swapped channel or a shifted row
      // shows: x = 100, y = 50 gives red 188, green 150, blue 86, that is 0xBC9656.
      rgb[static_cast<std::size_t>(y) * kW + x] = static_cast<std::uint32_t>((x * 7) & 255) << 16 |
                                                  static_cast<std::uint32_t>((y * 3) & 255) << 8 |
                                                  static_cast<std::uint32_t>((x ^ y) & 255);
    }
  }
  const std::vector<std::uint8_t> png = EncodePngRgb(rgb.data(), kW, kH);
  ASSERT_FALSE(png.empty());
  const auto path = std::filesystem::temp_directory_path() / "veld_png_encode_test.png";
  // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
  // file before ReadPngRgb opens it.
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
  PngImage image;
  std::string error;
  ASSERT_TRUE(ReadPngRgb(path.string(), image, &error)) << error;
  std::filesystem::remove(path);
  EXPECT_EQ(image.width_px, kW);
  EXPECT_EQ(image.height_px, kH);
  EXPECT_EQ(image.rgb, rgb);
}

TEST(PngEncode, NoImageWithoutPixels) {
  const std::uint32_t pixel = 0;
  // The pointer is valid in both calls, so it is the size alone, zero or negative, that gives the
  // empty result.
  EXPECT_TRUE(EncodePngRgb(&pixel, 0, 1).empty());
  EXPECT_TRUE(EncodePngRgb(&pixel, 1, -1).empty());
}

}  // namespace
}  // namespace veld::windows_device
