// Screen areas saved and drawn in the ImageBuffer format.
#include <algorithm>
#include <cstdint>

#include "platform/pc/display.h"
#include "platform/pc/graphics.h"
#include "platform/pc/graphics_internal.h"
#include "platform/pc/image_buffer.h"

namespace veld {

namespace {

void Normalise(int& x1, int& y1, int& x2, int& y2) {
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
}

}  // namespace

unsigned gr_image_size(int x1, int y1, int x2, int y2) {
  Normalise(x1, y1, x2, y2);
  const int width = x2 - x1 + 1;
  const int height = y2 - y1 + 1;
  return static_cast<unsigned>(4 * ImagePlaneRowBytes(width) * static_cast<std::size_t>(height) + 6);
}

void gr_get_image(int x1, int y1, int x2, int y2, std::uint8_t* buffer) {
  Normalise(x1, y1, x2, y2);
  const int width = x2 - x1 + 1;
  const int height = y2 - y1 + 1;
  const std::size_t row_bytes = ImagePlaneRowBytes(width);
  WriteImageHeader(buffer, width, height);
  std::uint8_t* data = buffer + 4;
  std::fill(data, data + 4 * row_bytes * static_cast<std::size_t>(height), 0);
  for (int row = 0; row < height; ++row) {
    std::uint8_t* pixel_row = PixelRow(data, row_bytes, row);
    // Off the screen reads as 0.
    for (int column = 0; column < width; ++column) {
      AddPlanePixel(pixel_row, row_bytes, column, gr_get_pixel(x1 + column, y1 + row));
    }
  }
}

void gr_put_image(int x, int y, const std::uint8_t* buffer, std::size_t length, int mode) {
  const auto header = ReadImageHeader(buffer, length);
  if (!header) return;
  const int width = header->width_px;
  // Nothing at all when the image would leave the screen left, top or right.
  if (x < 0 || y < 0 || static_cast<long long>(x) + width - 1 > kScreenWidthPx - 1) return;
  const int rows = std::min(header->height_px, kScreenHeightPx - y);
  if (rows <= 0) return;
  const std::size_t row_bytes = ImagePlaneRowBytes(width);
  // Never read past the buffer: a buffer too short for the rows to be drawn
  // is not drawn at all.
  if (length < 4 + 4 * row_bytes * static_cast<std::size_t>(rows)) return;
  const std::uint8_t* data = buffer + 4;
  for (int row = 0; row < rows; ++row) {
    const std::uint8_t* pixel_row = PixelRow(data, row_bytes, row);
    for (int column = 0; column < width; ++column) {
      const int colour = PlanePixel(pixel_row, row_bytes, column);
      std::uint8_t& pixel = graphics::Pixel(x + column, y + row);
      switch (mode) {
        case 1: pixel = static_cast<std::uint8_t>(pixel ^ colour); break;
        case 2: pixel = static_cast<std::uint8_t>(pixel | colour); break;
        case 3: pixel = static_cast<std::uint8_t>(pixel & colour); break;
        case 4: pixel = static_cast<std::uint8_t>(~colour & 0x0F); break;
        default: pixel = static_cast<std::uint8_t>(colour); break;
      }
    }
  }
  display_touch();
}

}  // namespace veld
