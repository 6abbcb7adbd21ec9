// The 24 picture files the build ships are whole pictures that show whole.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

#include "platform/pc/image_buffer.h"

namespace veld {

TEST(ShippedPictures, AllTwentyFourAreWholeAndFitTheItemScreen) {
  for (int n = 1; n <= 24; ++n) {
    const std::string path = std::string(VELD_BINARY_DIR) + "/dataset/pic" + std::to_string(n) + ".img";
    SCOPED_TRACE(path);
    std::ifstream in(path, std::ios::binary);
    ASSERT_TRUE(in) << "missing";
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const auto image = DecodeImageBuffer(bytes.data(), bytes.size());
    ASSERT_TRUE(image);
    EXPECT_LE(image->width_px, 440);
    EXPECT_LE(image->height_px, 220);
    EXPECT_EQ(bytes.size(), ImageBufferBytes(image->width_px, image->height_px));
    // A real drawing: ink on the white background in several colours.
    bool used[16] = {};
    for (const std::uint8_t colour : image->pixels) used[colour & 15] = true;
    int colours = 0;
    for (const bool u : used) colours += u;
    EXPECT_TRUE(used[0]);
    EXPECT_GE(colours, 4);
  }
}

}  // namespace veld
