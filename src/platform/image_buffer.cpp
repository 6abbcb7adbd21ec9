/*
 * Packs an indexed image into a byte buffer of four bit planes and unpacks it again. A four-byte
 * header holds width minus one and height minus one, low byte first; then each pixel row is stored
 * as four plane rows, plane 3 first, the leftmost pixel in bit 7. Decoding reads the header first
 * and checks the length against it before touching pixels.
 */
#include "platform/image_buffer.h"

namespace veld {

std::optional<ImageHeader> ReadImageHeader(const std::uint8_t* buffer, std::size_t length) {
  if (length < 4) return std::nullopt;
  // Bytes 0x3F 0x01 give 319 + 1 = 320; the added one also means that a header never yields a zero
  // size.
  const int width = (buffer[0] | buffer[1] << 8) + 1;
  const int height = (buffer[2] | buffer[3] << 8) + 1;
  return ImageHeader{width, height};
}

std::vector<std::uint8_t> EncodeImageBuffer(const IndexedImage& image) {
  const std::size_t row_bytes = ImagePlaneRowBytes(image.width_px);
  std::vector<std::uint8_t> out(ImageBufferBytes(image.width_px, image.height_px), 0);
  const unsigned w1 = static_cast<unsigned>(image.width_px - 1);
  const unsigned h1 = static_cast<unsigned>(image.height_px - 1);
  out[0] = w1 & 0xFF;
  out[1] = (w1 >> 8) & 0xFF;
  out[2] = h1 & 0xFF;
  out[3] = (h1 >> 8) & 0xFF;
  for (int y = 0; y < image.height_px; ++y) {
    for (int plane = 3; plane >= 0; --plane) {
      // With row_bytes 2, y = 1 and plane 2, the plane row starts at 4 + (4 + 1) * 2 = 14.
      std::uint8_t* row = &out[4 + static_cast<std::size_t>(y * 4 + (3 - plane)) * row_bytes];
      for (int x = 0; x < image.width_px; ++x) {
        // Colour 5 sets the pixel's bit in planes 2 and 0 only; the buffer starts zeroed, so clear
        // bits need no write.
        if (image.at(x, y) >> plane & 1) row[x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
      }
    }
  }
  return out;
}

std::optional<IndexedImage> DecodeImageBuffer(const std::uint8_t* buffer, std::size_t length) {
  const auto header = ReadImageHeader(buffer, length);
  if (!header || length < ImageBufferBytes(header->width_px, header->height_px)) return std::nullopt;
  IndexedImage image{header->width_px, header->height_px, {}};
  image.pixels.assign(static_cast<std::size_t>(image.width_px) * static_cast<std::size_t>(image.height_px), 0);
  const std::size_t row_bytes = ImagePlaneRowBytes(image.width_px);
  for (int y = 0; y < image.height_px; ++y) {
    for (int plane = 3; plane >= 0; --plane) {
      const std::uint8_t* row = &buffer[4 + static_cast<std::size_t>(y * 4 + (3 - plane)) * row_bytes];
      for (int x = 0; x < image.width_px; ++x) {
        if (row[x / 8] & (0x80 >> (x % 8)))
          image.pixels[static_cast<std::size_t>(y * image.width_px + x)] |= static_cast<std::uint8_t>(1 << plane);
      }
    }
  }
  return image;
}

}  // namespace veld
