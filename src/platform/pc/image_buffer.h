#pragma once
// The ImageBuffer byte format of screen images and picture files: two
// little-endian words width-1 and height-1, then per pixel row four plane
// rows (planes 3, 2, 1, 0) of B = (width-1)/8+1 bytes, bit 7 leftmost.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace veld {

struct IndexedImage {
  int width_px = 0;
  int height_px = 0;
  std::vector<std::uint8_t> pixels;  // colour numbers 0..15, row by row
  std::uint8_t at(int x, int y) const {
    return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_px) + static_cast<std::size_t>(x)];
  }
};

// Bytes per plane row for an image `width_px` wide.
constexpr std::size_t ImagePlaneRowBytes(int width_px) { return static_cast<std::size_t>((width_px - 1) / 8 + 1); }
// The bytes of a complete image: 4 + 4 x B x H.
constexpr std::size_t ImageBufferBytes(int width_px, int height_px) {
  return 4 + 4 * ImagePlaneRowBytes(width_px) * static_cast<std::size_t>(height_px);
}

// The header's width and height, when the buffer holds a header.
struct ImageHeader {
  int width_px;
  int height_px;
};
std::optional<ImageHeader> ReadImageHeader(const std::uint8_t* buffer, std::size_t length);

// The header of an image `width_px` x `height_px`, into buffer[0..3].
void WriteImageHeader(std::uint8_t* buffer, int width_px, int height_px);

// The pixel rows of the format: each is four plane rows of `row_bytes`
// bytes, planes 3, 2, 1, 0. `pixel_row` points at the first of them.
std::uint8_t* PixelRow(std::uint8_t* data, std::size_t row_bytes, int y);
const std::uint8_t* PixelRow(const std::uint8_t* data, std::size_t row_bytes, int y);
// The colour number of pixel x of a pixel row.
int PlanePixel(const std::uint8_t* pixel_row, std::size_t row_bytes, int x);
// Adds the bits of `colour` to pixel x of a pixel row (which starts as 0).
void AddPlanePixel(std::uint8_t* pixel_row, std::size_t row_bytes, int x, int colour);

// Encodes an image; unused low bits of each plane row's last byte are 0.
std::vector<std::uint8_t> EncodeImageBuffer(const IndexedImage& image);
// Decodes a buffer; nothing when it is shorter than its header announces.
std::optional<IndexedImage> DecodeImageBuffer(const std::uint8_t* buffer, std::size_t length);

}  // namespace veld
