// Saving and drawing screen areas in the ImageBuffer format.
#include <memory>

#include "graphics_fixture.h"
#include "platform/pc/image_buffer.h"

namespace veld {

namespace {

using GraphicsImageTest = GraphicsTest;

// An image whose pixel colours vary with x and y, 1..15 (never 0).
IndexedImage Gradient(int width, int height) {
  IndexedImage image{width, height, {}};
  // Pixels go in row by row, left to right. As none is 0, tests on a black screen can count zero
  // pixels to find where nothing was drawn.
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) image.pixels.push_back(static_cast<std::uint8_t>(1 + (x * 7 + y * 3) % 15));
  }
  return image;
}

// A heap block of exactly the given bytes, so that AddressSanitizer sees any
// read past its end.
std::unique_ptr<std::uint8_t[]> ExactCopy(const std::vector<std::uint8_t>& bytes, std::size_t length) {
  // The array starts zeroed, and the copy stops at the shorter of the two lengths, so a length
  // beyond the source leaves zeros at the end.
  auto block = std::make_unique<std::uint8_t[]>(length);
  std::copy(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(std::min(length, bytes.size())), block.get());
  return block;
}

TEST_F(GraphicsImageTest, ImageSizeCountsPlaneRowsAndSixBytes) {
  // Four planes, each row rounded up to whole bytes: the credits block is 241 pixels wide, so 31
  // bytes, and 73 rows high, giving 4 * 31 * 73 + 6 = 9058. Widths 8 and 9 sit on either side of a
  // byte boundary, and {9, 4, 0, 0} shows that the corners may come in either order.
  const struct {
    int x1, y1, x2, y2;
    unsigned bytes;
  } cases[] = {
      {0, 0, 0, 0, 4 * 1 * 1 + 6},
      {0, 270, 240, 342, 4 * 31 * 73 + 6},  // the title's credits block
      {200, 130, 639, 349, 4 * 55 * 220 + 6},
      {0, 0, 9, 0, 4 * 2 * 1 + 6},
      {9, 4, 0, 0, 4 * 2 * 5 + 6},
      {0, 0, 7, 1, 4 * 1 * 2 + 6},
      {0, 0, 8, 1, 4 * 2 * 2 + 6},
  };
  for (const auto& c : cases) EXPECT_EQ(gr_image_size(c.x1, c.y1, c.x2, c.y2), c.bytes);
}

TEST_F(GraphicsImageTest, GetThenPutRoundTripsByteForByte) {
  ScatterColours();
  // Left edge 13 is not a multiple of 8, while the later position 320 is, so the same pixels are
  // saved from two different bit alignments.
  const unsigned size = gr_image_size(13, 7, 300, 200);
  // The 0xEE filler reveals bytes that gr_get_image leaves alone. The second buffer below gets the
  // same filler, which lets the two be compared whole, spare bytes included.
  std::vector<std::uint8_t> saved(size, 0xEE);
  gr_get_image(13, 7, 300, 200, saved.data());
  // Only the image itself is written, not the two spare bytes.
  EXPECT_EQ(saved[size - 1], 0xEE);
  EXPECT_EQ(saved[size - 2], 0xEE);
  const auto decoded = DecodeImageBuffer(saved.data(), saved.size());
  ASSERT_TRUE(decoded.has_value());
  ASSERT_EQ(decoded->width_px, 288);
  ASSERT_EQ(decoded->height_px, 194);
  for (int y = 0; y < 194; ++y) {
    for (int x = 0; x < 288; ++x) ASSERT_EQ(decoded->at(x, y), gr_get_pixel(13 + x, 7 + y));
  }
  // Drawn somewhere else and saved again: the same bytes.
  gr_put_image(320, 100, saved.data(), saved.size(), 0);
  std::vector<std::uint8_t> again(size, 0xEE);
  gr_get_image(320, 100, 320 + 287, 100 + 193, again.data());
  EXPECT_EQ(again, saved);
}

TEST_F(GraphicsImageTest, UnusedLowBitsAreSavedAsZero) {
  // The entire screen is colour 15, so neighbouring pixels picked up beyond column 12 would show
  // as extra 1 bits.
  gr_fill_style(1, 15);
  gr_bar(0, 0, 639, 349);
  std::vector<std::uint8_t> saved(gr_image_size(3, 3, 12, 5));
  gr_get_image(3, 3, 12, 5, saved.data());  // width 10: B = 2
  // Three rows of four planes follow the 4-byte header. Ten pixels make 0xFF for the first eight
  // and 0xC0 for the last two.
  for (std::size_t plane_row = 0; plane_row < 3 * 4; ++plane_row) {
    EXPECT_EQ(saved[4 + plane_row * 2], 0xFF);
    EXPECT_EQ(saved[4 + plane_row * 2 + 1], 0xC0);
  }
}

TEST_F(GraphicsImageTest, FullPictureFillsItsPlaceExactly) {
  // 200 + 440 = 640 and 130 + 220 = 350, so the picture ends exactly in the screen's bottom-right
  // corner.
  const auto bytes = EncodeImageBuffer(Gradient(440, 220));
  gr_put_image(200, 130, bytes.data(), bytes.size(), 0);
  for (int y = 0; y < kScreenHeightPx; ++y) {
    for (int x = 0; x < kScreenWidthPx; ++x) {
      const bool inside = x >= 200 && y >= 130;
      ASSERT_EQ(gr_get_pixel(x, y) != 0, inside) << x << "," << y;
    }
  }
  EXPECT_EQ(gr_get_pixel(639, 349), 1 + (439 * 7 + 219 * 3) % 15);
}

TEST_F(GraphicsImageTest, NothingDrawnWhenTheImageWouldLeaveTheScreen) {
  // Crossing the left, top or right edge refuses the whole image instead of clipping it. 200 + 441
  // and 631 + 10 both come to 641, one more than the screen's width.
  const struct {
    int x, y, width, height;
  } cases[] = {
      {200, 130, 441, 100},                                                       // one pixel too wide for its place
      {-1, 0, 10, 10},      {0, -1, 10, 10}, {631, 0, 10, 10}, {0, 350, 10, 10},  // no row left on the screen
  };
  for (const auto& c : cases) {
    const auto bytes = EncodeImageBuffer(Gradient(c.width, c.height));
    gr_put_image(c.x, c.y, bytes.data(), bytes.size(), 0);
    EXPECT_EQ(CountColour(0), kScreenWidthPx * kScreenHeightPx) << c.x << "," << c.y;
  }
  // Right at the edge is still drawn.
  const auto bytes = EncodeImageBuffer(Gradient(10, 10));
  gr_put_image(630, 340, bytes.data(), bytes.size(), 0);
  EXPECT_EQ(CountColour(0, 630, 340, 639, 349), 0);
}

TEST_F(GraphicsImageTest, RowsBelowTheScreenAreCut) {
  const IndexedImage image = Gradient(300, 260);
  const auto bytes = EncodeImageBuffer(image);
  // From row 130 only 220 of the 260 rows fit; the bottom edge is the one that cuts an image
  // rather than refusing it.
  gr_put_image(200, 130, bytes.data(), bytes.size(), 0);
  for (int y = 0; y < 220; ++y) {
    for (int x = 0; x < 300; ++x) ASSERT_EQ(gr_get_pixel(200 + x, 130 + y), image.at(x, y));
  }
  // The strip to the right of the image, columns 500 to 639, must still be black.
  EXPECT_EQ(CountColour(0, 500, 130, 639, 349), 140 * 220);
}

TEST_F(GraphicsImageTest, BufferMustHoldTheRowsToBeDrawn) {
  const IndexedImage image = Gradient(300, 260);
  const auto bytes = EncodeImageBuffer(image);
  // 300 pixels need 38 bytes per plane, so a row takes 152 and the 220 visible rows with the
  // header take 4 + 220 * 152 = 33444. The length is judged by what will be drawn, not by the 260
  // rows of the full image.
  const std::size_t row_bytes = 4 * ImagePlaneRowBytes(300);
  // Enough for the 220 rows that show: drawn, and nothing read beyond.
  const std::size_t enough = 4 + 220 * row_bytes;
  auto exact = ExactCopy(bytes, enough);
  gr_put_image(200, 130, exact.get(), enough, 0);
  // The last visible pixel, whose data lies at the very end of the block.
  EXPECT_EQ(gr_get_pixel(200 + 299, 349), image.at(299, 219));
  // One byte short, or a header alone: nothing at all.
  for (const std::size_t length : {enough - 1, std::size_t{4}, std::size_t{3}, std::size_t{0}}) {
    gr_clear();
    // The block has at least one byte even for length 0, but gr_put_image is still told the true
    // length.
    auto shorter = ExactCopy(bytes, std::max<std::size_t>(length, 1));
    gr_put_image(200, 130, shorter.get(), length, 0);
    EXPECT_EQ(CountColour(0), kScreenWidthPx * kScreenHeightPx) << length;
  }
}

TEST_F(GraphicsImageTest, TrailingBytesChangeNothing) {
  const auto bytes = EncodeImageBuffer(Gradient(37, 21));
  gr_put_image(50, 60, bytes.data(), bytes.size(), 0);
  const Screen exact = CopyScreen();
  gr_clear();
  // Buffers sized by gr_image_size carry two bytes past the image, so a length greater than needed
  // has to be accepted.
  auto longer = bytes;
  longer.push_back(0xFF);
  longer.push_back(0xFF);
  gr_put_image(50, 60, longer.data(), longer.size(), 0);
  EXPECT_EQ(CopyScreen(), exact);
}

TEST_F(GraphicsImageTest, UnusedBitsAreNotDrawn) {
  // Width 10: in each plane row the second byte's bits 5..0 lie beyond the image.
  IndexedImage image{10, 4, std::vector<std::uint8_t>(40, 9)};
  auto bytes = EncodeImageBuffer(image);
  // The spare bits are set in all four planes, so if they were drawn, columns 110 to 115 would
  // come out as colour 15.
  for (std::size_t plane_row = 0; plane_row < 4 * 4; ++plane_row) bytes[4 + plane_row * 2 + 1] |= 0x3F;
  ScatterColours();
  const Screen before = CopyScreen();
  gr_put_image(100, 100, bytes.data(), bytes.size(), 0);
  for (int y = 100; y < 104; ++y) {
    for (int x = 100; x < 110; ++x) EXPECT_EQ(gr_get_pixel(x, y), 9);
    for (int x = 110; x < 116; ++x) EXPECT_EQ(gr_get_pixel(x, y), ScreenAt(before, x, y));
  }
}

TEST_F(GraphicsImageTest, CopySetsEveryPixelAndXorTwiceRestores) {
  // A background of 7 makes the image's zero pixels visible: in mode 0 they must replace it, not
  // let it through.
  gr_fill_style(1, 7);
  gr_bar(0, 0, 639, 349);
  IndexedImage image{4, 1, {0, 5, 0, 10}};
  const auto bytes = EncodeImageBuffer(image);
  gr_put_image(0, 0, bytes.data(), bytes.size(), 0);
  EXPECT_EQ(gr_get_pixel(0, 0), 0);  // colour 0 is drawn too
  EXPECT_EQ(gr_get_pixel(1, 0), 5);
  EXPECT_EQ(gr_get_pixel(3, 0), 10);

  ScatterColours();
  const Screen before = CopyScreen();
  const auto block = EncodeImageBuffer(Gradient(241, 73));
  gr_put_image(398, 0, block.data(), block.size(), 1);
  // Gradient's first pixel is 1 + 0 % 15 = 1, and mode 1 combines it with the screen by XOR.
  // Drawing the same block again cancels it, since a ^ b ^ b = a.
  EXPECT_EQ(gr_get_pixel(398, 0), ScreenAt(before, 398, 0) ^ 1);
  gr_put_image(398, 0, block.data(), block.size(), 1);
  EXPECT_EQ(CopyScreen(), before);
}

TEST_F(GraphicsImageTest, MovingTheCreditsBlockLikeTheTitle) {
  ScatterColours();
  gr_fill_style(1, 15);
  gr_bar(0, 270, 240, 342);
  std::vector<std::uint8_t> block(gr_image_size(0, 270, 240, 342));
  gr_get_image(0, 270, 240, 342, block.data());
  gr_put_image(0, 270, block.data(), block.size(), 1);  // leaves the rectangle black
  EXPECT_EQ(CountColour(0, 0, 270, 240, 342), 241 * 73);
  const Screen cleared = CopyScreen();
  // The new place overlaps the old one in columns 200 to 240, rows 270 to 320. The block was
  // erased first, so the overlap is 0 ^ 15 = 15 like a fresh draw; elsewhere the scattered colours
  // are inverted.
  gr_put_image(200, 248, block.data(), block.size(), 1);
  for (int y = 248; y <= 320; ++y) {
    for (int x = 200; x <= 440; ++x) ASSERT_EQ(gr_get_pixel(x, y), ScreenAt(cleared, x, y) ^ 15);
  }
}

}  // namespace

}  // namespace veld
