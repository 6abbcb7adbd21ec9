/*
 * Writes a tiny picture to a PNG file and reads it back pixel by pixel, then gives the reader
 * files it has to refuse.
 */
#include "platform/device/png_io.h"

#include <string>

#include <gtest/gtest.h>

#include "support/replay_harness.h"

namespace veld {

TEST(PngIoTest, WritesAndReadsBackEveryPixel) {
  TempDir dir;
  // Three pixels wide and two high, row by row. All six colours differ, so swapped rows, columns
  // or colour channels would show.
  std::uint32_t rgb[3 * 2] = {0x000000, 0xFFFFFF, 0x0000AA, 0x55FF55, 0xFF55FF, 0xAA5500};
  const std::string path = (dir / "p.png").string();
  ASSERT_TRUE(WritePngRgb(path, rgb, 3, 2));
  PngImage image;
  ASSERT_TRUE(ReadPngRgb(path, image));
  EXPECT_EQ(image.width_px, 3);
  EXPECT_EQ(image.height_px, 2);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(image.rgb[i], rgb[i]) << i;
}

// Small files that claim gigabytes are refused before anything is allocated.
TEST(PngIoTest, RefusesFilesThatClaimMoreThanTheyHold) {
  for (const char* name : {"oom-30000x30000.png", "oom-text-chunk-1.7gb.png"}) {
    PngImage image;
    std::string error;
    EXPECT_FALSE(ReadPngRgb(std::string(VELD_SOURCE_DIR) + "/fuzz/corpus/fuzz_picture_png/" + name, image, &error))
        << name;
    // A refusal must also fill in the reason; the call below leaves out the error pointer, which
    // is optional.
    EXPECT_FALSE(error.empty()) << name;
  }
  PngImage image;
  EXPECT_FALSE(ReadPngRgb("/nonexistent/x.png", image));
}

}  // namespace veld
