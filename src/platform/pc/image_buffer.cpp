/*
 * Converts between an image with one byte per pixel and a packed form that spreads each pixel's
 * four colour bits over four plane rows. Encoding writes the header and then sets bits in a zeroed
 * buffer; decoding reads the header, checks the length against it and gathers the bits again. Both
 * directions find a row through PixelRow, counted from the byte after the 4-byte header, and must
 * use the same row_bytes.
 */
#include "platform/pc/image_buffer.h"

namespace veld {

std::optional<ImageHeader> ReadImageHeader(const std::uint8_t* buffer, std::size_t length) {
  if (length < 4) return std::nullopt;
  // A stored 0 means 1, so the result lies in 1..65536: the bytes 3F 01 give 0x013F + 1 = 320.
  const int width = (buffer[0] | buffer[1] << 8) + 1;
  const int height = (buffer[2] | buffer[3] << 8) + 1;
  return ImageHeader{width, height};
}

void WriteImageHeader(std::uint8_t* buffer, int width_px, int height_px) {
  // Sizes must lie in 1..65536, because only the low 16 bits of the size minus one are stored.
  const unsigned w1 = static_cast<unsigned>(width_px - 1);
  const unsigned h1 = static_cast<unsigned>(height_px - 1);
  buffer[0] = static_cast<std::uint8_t>(w1 & 0xFF);
  buffer[1] = static_cast<std::uint8_t>((w1 >> 8) & 0xFF);
  buffer[2] = static_cast<std::uint8_t>(h1 & 0xFF);
  buffer[3] = static_cast<std::uint8_t>((h1 >> 8) & 0xFF);
}

std::uint8_t* PixelRow(std::uint8_t* data, std::size_t row_bytes, int y) {
  return data + static_cast<std::size_t>(y) * 4 * row_bytes;
}

const std::uint8_t* PixelRow(const std::uint8_t* data, std::size_t row_bytes, int y) {
  return data + static_cast<std::size_t>(y) * 4 * row_bytes;
}

int PlanePixel(const std::uint8_t* pixel_row, std::size_t row_bytes, int x) {
  const std::size_t byte = static_cast<std::size_t>(x / 8);
  // For x = 10 the byte is 1 and the mask 0x80 >> 2 = 0x20.
  const int bit = 0x80 >> (x % 8);
  int colour = 0;
  for (int plane = 3; plane >= 0; --plane) {
    if (pixel_row[static_cast<std::size_t>(3 - plane) * row_bytes + byte] & bit) colour |= 1 << plane;
  }
  return colour;
}

void AddPlanePixel(std::uint8_t* pixel_row, std::size_t row_bytes, int x, int colour) {
  const std::size_t byte = static_cast<std::size_t>(x / 8);
  const auto bit = static_cast<std::uint8_t>(0x80 >> (x % 8));
  for (int plane = 3; plane >= 0; --plane) {
    // Colour 5 sets the bit in planes 2 and 0, which are the second and the fourth plane row;
    // colour bits above bit 3 are dropped.
    if (colour >> plane & 1) pixel_row[static_cast<std::size_t>(3 - plane) * row_bytes + byte] |= bit;
  }
}

std::vector<std::uint8_t> EncodeImageBuffer(const IndexedImage& image) {
  const std::size_t row_bytes = ImagePlaneRowBytes(image.width_px);
  std::vector<std::uint8_t> out(ImageBufferBytes(image.width_px, image.height_px), 0);
  WriteImageHeader(out.data(), image.width_px, image.height_px);
  for (int y = 0; y < image.height_px; ++y) {
    std::uint8_t* row = PixelRow(out.data() + 4, row_bytes, y);
    for (int x = 0; x < image.width_px; ++x) AddPlanePixel(row, row_bytes, x, image.at(x, y));
  }
  return out;
}

std::optional<IndexedImage> DecodeImageBuffer(const std::uint8_t* buffer, std::size_t length) {
  const auto header = ReadImageHeader(buffer, length);
  // The header must be present before its size can be used; bytes after the announced image are
  // accepted and ignored.
  if (!header || length < ImageBufferBytes(header->width_px, header->height_px)) return std::nullopt;
  IndexedImage image{header->width_px, header->height_px, {}};
  image.pixels.assign(static_cast<std::size_t>(image.width_px) * static_cast<std::size_t>(image.height_px), 0);
  const std::size_t row_bytes = ImagePlaneRowBytes(image.width_px);
  for (int y = 0; y < image.height_px; ++y) {
    const std::uint8_t* row = PixelRow(buffer + 4, row_bytes, y);
    for (int x = 0; x < image.width_px; ++x) {
      image.pixels[static_cast<std::size_t>(y * image.width_px + x)] =
          static_cast<std::uint8_t>(PlanePixel(row, row_bytes, x));
    }
  }
  return image;
}

}  // namespace veld
