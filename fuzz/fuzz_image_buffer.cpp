// ImageBuffer decoding and gr_put_image with arbitrary buffers, positions
// and modes. The input is x and y (32-bit little-endian), the mode (one
// signed byte), then the buffer, which ends where the input ends, so a read
// past it is caught.
//
// Decoding must give back what encoding makes of it (bits beyond the width
// aside). Drawing must follow the clipping rules: nothing when the image
// would leave the screen left, top or right or its bytes do not cover the
// rows to be drawn, the rows below the screen cut; copy mode shows the
// decoded pixels and reads back the same buffer; XOR twice restores the
// screen; no mode touches anything outside the image.
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "platform/device/headless/headless.h"
#include "platform/pc/display.h"
#include "platform/pc/graphics.h"
#include "platform/pc/image_buffer.h"
#include "platform/pc/platform_state.h"

using namespace veld;

namespace {

using Screen = std::vector<std::uint8_t>;

constexpr int kCopyMode = 0;
constexpr int kXorMode = 1;

// A screen of every colour, so that a drawn 0 shows and XOR changes things;
// each input leaves it as it found it.
Screen g_before;

std::int32_t Int32At(const std::uint8_t* data) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(data[0]) | static_cast<std::uint32_t>(data[1]) << 8 |
                                   static_cast<std::uint32_t>(data[2]) << 16 |
                                   static_cast<std::uint32_t>(data[3]) << 24);
}

// The mask of the bits of a plane row's last byte that lie within the width.
std::uint8_t LastByteMask(int width_px) {
  const int used = width_px % 8;
  return used == 0 ? 0xFF : static_cast<std::uint8_t>(0xFF00 >> used);
}

// Buffer bytes with the bits beyond the width cleared, as a saved area has them.
std::vector<std::uint8_t> Canonical(const std::uint8_t* buffer, int width_px, int height_px) {
  std::vector<std::uint8_t> bytes(buffer, buffer + ImageBufferBytes(width_px, height_px));
  const std::size_t row_bytes = ImagePlaneRowBytes(width_px);
  for (std::size_t row = 0; row < 4 * static_cast<std::size_t>(height_px); ++row) {
    bytes[4 + row * row_bytes + row_bytes - 1] &= LastByteMask(width_px);
  }
  return bytes;
}

void CheckDecoding(const std::uint8_t* buffer, std::size_t length) {
  const auto header = ReadImageHeader(buffer, length);
  const auto image = DecodeImageBuffer(buffer, length);
  if (!header) {
    fuzz::Check(!image, "a buffer without a header was decoded");
    return;
  }
  const std::size_t needed = ImageBufferBytes(header->width_px, header->height_px);
  fuzz::Check(image.has_value() == (length >= needed), "decoding disagrees with the header about the length");
  if (!image) return;
  fuzz::Check(image->width_px == header->width_px && image->height_px == header->height_px, "decoded size is wrong");
  fuzz::Check(image->pixels.size() == static_cast<std::size_t>(image->width_px) * image->height_px,
              "decoded pixel count is wrong");
  for (std::uint8_t pixel : image->pixels) fuzz::Check(pixel < 16, "a decoded colour is beyond 15");
  fuzz::Check(EncodeImageBuffer(*image) == Canonical(buffer, header->width_px, header->height_px),
              "encoding the decoded image does not give the buffer back");
}

// The image as drawn at (x, y): its rows that are on the screen, or nothing
// when it is not drawn at all.
std::optional<IndexedImage> DrawnPart(int x, int y, const std::uint8_t* buffer, std::size_t length) {
  const auto header = ReadImageHeader(buffer, length);
  if (!header || x < 0 || y < 0 || static_cast<long long>(x) + header->width_px > kScreenWidthPx) return std::nullopt;
  if (y >= kScreenHeightPx) return std::nullopt;
  const int rows = std::min(header->height_px, kScreenHeightPx - y);
  // Decode the visible rows alone: the same bytes under a shorter header.
  std::vector<std::uint8_t> visible(buffer, buffer + std::min(length, ImageBufferBytes(header->width_px, rows)));
  visible[2] = static_cast<std::uint8_t>((rows - 1) & 0xFF);
  visible[3] = static_cast<std::uint8_t>((rows - 1) >> 8);
  return DecodeImageBuffer(visible.data(), visible.size());
}

bool SameScreen(const Screen& a, const std::uint8_t* b) { return std::memcmp(a.data(), b, a.size()) == 0; }

// Outside the rectangle the screen must be as before; inside, `check` sees
// each pixel's old and new colour and the image's.
template <typename PixelCheck>
void CompareDrawn(int x, int y, const IndexedImage& image, PixelCheck check) {
  const std::uint8_t* after = gr_screen_pixels();
  for (int py = 0; py < kScreenHeightPx; ++py) {
    const std::size_t row = static_cast<std::size_t>(py) * kScreenWidthPx;
    if (py < y || py >= y + image.height_px) {
      if (std::memcmp(&after[row], &g_before[row], kScreenWidthPx) != 0) fuzz::Fail("a row outside the image changed");
      continue;
    }
    const std::size_t right = static_cast<std::size_t>(x + image.width_px);
    if (std::memcmp(&after[row], &g_before[row], static_cast<std::size_t>(x)) != 0 ||
        std::memcmp(&after[row + right], &g_before[row + right], kScreenWidthPx - right) != 0) {
      fuzz::Fail("a pixel beside the image changed");
    }
    for (int px = x; px < x + image.width_px; ++px) {
      check(g_before[row + px], after[row + px], image.at(px - x, py - y));
    }
  }
}

void CheckDrawing(int x, int y, int mode, const std::uint8_t* buffer, std::size_t length) {
  const auto drawn = DrawnPart(x, y, buffer, length);
  if (!drawn) {
    gr_put_image(x, y, buffer, length, mode);
    fuzz::Check(SameScreen(g_before, gr_screen_pixels()), "an image that must not be drawn changed the screen");
    return;
  }
  const int x2 = x + drawn->width_px - 1;
  const int y2 = y + drawn->height_px - 1;
  const unsigned size = gr_image_size(x, y, x2, y2);
  fuzz::Check(size == ImageBufferBytes(drawn->width_px, drawn->height_px) + 2, "gr_image_size is wrong");
  std::vector<std::uint8_t> saved(size);
  gr_get_image(x, y, x2, y2, saved.data());

  gr_put_image(x, y, buffer, length, mode);
  CompareDrawn(x, y, *drawn, [mode](std::uint8_t old_colour, std::uint8_t colour, std::uint8_t image_colour) {
    if (colour > 15) fuzz::Fail("a pixel beyond colour 15");
    if (mode == kCopyMode && colour != image_colour) fuzz::Fail("copy mode did not draw the image's colour");
    if (mode == kXorMode && colour != (old_colour ^ image_colour)) fuzz::Fail("XOR mode did not XOR the colour");
  });
  if (mode == kXorMode) {
    gr_put_image(x, y, buffer, length, mode);
    fuzz::Check(SameScreen(g_before, gr_screen_pixels()), "drawing in XOR mode twice did not restore the screen");
  }
  if (mode == kCopyMode) {
    // The area saved again is the drawn part's buffer.
    std::vector<std::uint8_t> again(size);
    gr_get_image(x, y, x2, y2, again.data());
    again.resize(size - 2);
    fuzz::Check(again == EncodeImageBuffer(*drawn), "the drawn area does not read back as the image");
  }
  // The saved area put back restores the screen for the next input.
  gr_put_image(x, y, saved.data(), saved.size(), kCopyMode);
  fuzz::Check(SameScreen(g_before, gr_screen_pixels()), "putting a saved area back did not restore the screen");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  platform_reset();
  HeadlessConfigure({});
  gr_register_driver();
  gr_enter(kEgaDriver, kEgaHighMode, "");
  IndexedImage background{kScreenWidthPx, kScreenHeightPx, {}};
  background.pixels.resize(static_cast<std::size_t>(kScreenWidthPx) * kScreenHeightPx);
  for (std::size_t i = 0; i < background.pixels.size(); ++i) {
    background.pixels[i] = static_cast<std::uint8_t>((i * 7 + i / kScreenWidthPx * 3) % 16);
  }
  const std::vector<std::uint8_t> bytes = EncodeImageBuffer(background);
  gr_put_image(0, 0, bytes.data(), bytes.size(), kCopyMode);
  g_before.assign(gr_screen_pixels(), gr_screen_pixels() + kScreenWidthPx * kScreenHeightPx);
  fuzz::Check(g_before == background.pixels, "the background was not drawn");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 9) return -1;
  const int x = Int32At(data);
  const int y = Int32At(data + 4);
  const int mode = static_cast<std::int8_t>(data[8]);
  const std::uint8_t* buffer = data + 9;
  const std::size_t length = size - 9;
  CheckDecoding(buffer, length);
  CheckDrawing(x, y, mode, buffer, length);
  return 0;
}
