#include "items/picture.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "items_fixture.h"
#include "platform/files/files.h"
#include "platform/pc/graphics.h"
#include "platform/pc/image_buffer.h"
#include "support/open_files.h"

namespace veld {

namespace {
using namespace items_test;

constexpr int kLeft = 200, kTop = 130;
constexpr int kUntouched = 7;  // what the screen holds where nothing is drawn

class Picture : public ::testing::Test {
 protected:
  void SetUp() override {
    EnterWhiteGraphics();
    Fill();
  }
  static void Fill() {
    gr_fill_style(1, kUntouched);
    gr_bar(0, 0, 639, 349);
    gr_set_colour(15);
  }
  // Loads picture n and returns the exit code, if it ended the program.
  std::optional<int> Load(std::uint8_t n) {
    return ExitCodeOf([&] { size_ = LoadPicture(n); });
  }

  ScratchDir dir_;
  std::uint16_t size_ = 0;  // what the last load that returned read
};

// Every pixel of the screen: the image's own inside the drawn rows, the
// untouched colour elsewhere.
::testing::AssertionResult ShowsImage(const IndexedImage& image, int rows_drawn) {
  const Screen screen = CopyScreen();
  for (int y = 0; y < 350; ++y) {
    for (int x = 0; x < 640; ++x) {
      const bool inside = x >= kLeft && x < kLeft + image.width_px && y >= kTop && y < kTop + rows_drawn;
      const int expected = inside ? image.at(x - kLeft, y - kTop) : kUntouched;
      const int actual = screen[static_cast<std::size_t>(y) * 640 + x];
      if (actual != expected) {
        return ::testing::AssertionFailure()
               << "pixel (" << x << ", " << y << ") is " << actual << ", expected " << expected;
      }
    }
  }
  return ::testing::AssertionSuccess();
}

TEST_F(Picture, NamesHaveNoLeadingZeros) {
  const struct {
    std::uint8_t number;
    const char* name;
  } cases[] = {{1, "pic1.img"}, {7, "pic7.img"}, {10, "pic10.img"}, {24, "pic24.img"}};
  for (const auto& c : cases) {
    WriteBytes(c.name, PictureBytes(8, 1));
    EXPECT_EQ(Load(c.number), std::nullopt) << c.name;
    EXPECT_EQ(PictureFileName(c.number), c.name);
  }
  // Only the plain name is ever tried.
  WriteBytes("pic03.img", PictureBytes(8, 1));
  WriteBytes("pic 3.img", PictureBytes(8, 1));
  EXPECT_EQ(Load(3), std::optional<int>(kIoFileNotFound));
  EXPECT_EQ(PictureFileName(3), "pic3.img");
}

struct Geometry {
  int width_px, height_px;
  std::size_t extra_bytes;  // after the pixel data
  int rows_drawn;           // 0: not drawn at all
};

TEST_F(Picture, ClippedAtTheScreenEdges) {
  const Geometry cases[] = {
      {440, 220, 0, 220},                    // fills x 200..639, y 130..349 exactly
      {440, 220, 2, 220},                    // the two bytes an image-size buffer carries
      {300, 260, 0, 220},                    // cut at the bottom
      {300, 260, 2, 220}, {441, 100, 0, 0},  // would leave the screen right: nothing drawn
      {1, 1, 0, 1},       {17, 3, 5, 3},
  };
  for (const Geometry& c : cases) {
    Fill();
    const IndexedImage image = PatternImage(c.width_px, c.height_px);
    std::vector<std::uint8_t> bytes = EncodeImageBuffer(image);
    bytes.insert(bytes.end(), c.extra_bytes, 0xFF);
    WriteBytes("pic5.img", bytes);
    ASSERT_EQ(Load(5), std::nullopt) << c.width_px << "x" << c.height_px;
    EXPECT_EQ(size_, bytes.size());
    if (c.rows_drawn == 0) {
      EXPECT_EQ(InkColours(0, 0, 639, 349), std::vector<int>{kUntouched}) << c.width_px << "x" << c.height_px;
    } else {
      EXPECT_TRUE(ShowsImage(image, c.rows_drawn)) << c.width_px << "x" << c.height_px << " + " << c.extra_bytes;
    }
  }
}

TEST_F(Picture, PaddingBitsOfARowAreNotDrawn) {
  // Width 10: two bytes per plane row, bits 5..0 of the second byte lie
  // beyond the image. Set them all; none may show.
  const IndexedImage image = PatternImage(10, 4);
  std::vector<std::uint8_t> bytes = EncodeImageBuffer(image);
  for (std::size_t row = 0; row < 4 * 4; ++row) bytes[4 + row * 2 + 1] |= 0x3F;
  WriteBytes("pic2.img", bytes);
  ASSERT_EQ(Load(2), std::nullopt);
  EXPECT_TRUE(ShowsImage(image, 4));
}

TEST_F(Picture, NothingOfThePictureIsKept) {
  WriteBytes("pic9.img", PictureBytes(40, 30));
  gr_set_colour(5);
  const long open_before = OpenDescriptorCount();
  ASSERT_EQ(Load(9), std::nullopt);
  EXPECT_EQ(OpenDescriptorCount(), open_before) << "the picture file is closed";
  EXPECT_EQ(gr_get_colour(), 5);  // graphics settings left alone
}

TEST_F(Picture, DamagedFilesAreRefusedBeforeAnythingIsDrawn) {
  std::vector<std::uint8_t> short_by_one = PictureBytes(440, 220);
  short_by_one.pop_back();
  std::vector<std::uint8_t> too_big = PictureBytes(8, 1);
  too_big.resize(65536, 0);
  std::vector<std::uint8_t> far_too_big = PictureBytes(8, 1);
  far_too_big.resize(70000, 0);
  // A header announcing a huge picture over a few bytes of data.
  const std::vector<std::uint8_t> lying_header = {0xFF, 0xFF, 0xFF, 0xFF, 1, 2, 3, 4};
  const struct {
    const char* what;
    std::vector<std::uint8_t> bytes;
  } cases[] = {
      {"empty", {}},
      {"header cut", {7, 0}},
      {"header only", {7, 0, 0, 0}},
      {"one byte short", short_by_one},
      {"lying header", lying_header},
      {"65,536 bytes", too_big},
      {"70,000 bytes", far_too_big},
  };
  for (const auto& c : cases) {
    Fill();
    WriteBytes("pic12.img", c.bytes);
    const long open_before = OpenDescriptorCount();
    EXPECT_EQ(Load(12), std::optional<int>(kIoReadError)) << c.what;
    EXPECT_EQ(InkColours(0, 0, 639, 349), std::vector<int>{kUntouched}) << c.what;
    // The exit closes the file: a harness that loads pictures by the
    // million must not run out of descriptors.
    EXPECT_EQ(OpenDescriptorCount(), open_before) << c.what << ": the refused file is still open";
  }
}

TEST_F(Picture, TheLargestFileAccepted) {
  // 65,535 bytes: a small picture with data after it, which drawing ignores.
  const IndexedImage image = PatternImage(16, 2);
  std::vector<std::uint8_t> bytes = EncodeImageBuffer(image);
  bytes.resize(65535, 0xAA);
  WriteBytes("pic4.img", bytes);
  ASSERT_EQ(Load(4), std::nullopt);
  EXPECT_EQ(size_, 65535);
  EXPECT_TRUE(ShowsImage(image, 2));
}

TEST_F(Picture, MissingFileEndsTheProgram) {
  EXPECT_EQ(Load(6), std::optional<int>(kIoFileNotFound));
  EXPECT_EQ(InkColours(0, 0, 639, 349), std::vector<int>{kUntouched});
}

}  // namespace

}  // namespace veld
