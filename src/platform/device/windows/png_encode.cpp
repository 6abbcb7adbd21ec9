/*
 * Builds a PNG in memory: pixels are unpacked into rows of bytes, deflated as a whole, then
 * wrapped in chunks behind the signature. Each chunk is appended to the same vector, so the order
 * of the calls is the order in the file.
 */
#include "platform/device/windows/png_encode.h"

#include <array>
#include <string_view>
#include <zlib.h>

namespace veld {

namespace windows_device {
namespace {

// Most significant byte first, as PNG stores its integers: 640 gives 00 00 02 80.
void PutU32(std::vector<std::uint8_t>& out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(value >> shift));
}

// length, type, data, CRC of type and data
void PutChunk(std::vector<std::uint8_t>& out, std::string_view type, const std::uint8_t* data, std::size_t size) {
  PutU32(out, static_cast<std::uint32_t>(size));
  // An offset, not a pointer, since the inserts below may reallocate the vector.
  const std::size_t type_at = out.size();
  out.insert(out.end(), type.begin(), type.end());
  out.insert(out.end(), data, data + size);
  const uLong crc = crc32(0L, out.data() + type_at, static_cast<uInt>(out.size() - type_at));
  PutU32(out, static_cast<std::uint32_t>(crc));
}

}  // namespace

std::vector<std::uint8_t> EncodePngRgb(const std::uint32_t* rgb, int width_px, int height_px) {
  // Tested before the casts, which would turn a negative size into a huge one.
  if (width_px <= 0 || height_px <= 0) return {};
  const auto width = static_cast<std::size_t>(width_px);
  const auto height = static_cast<std::size_t>(height_px);
  // Each row: filter type 0, then R G B per pixel.
  std::vector<std::uint8_t> raw;
  raw.reserve(height * (1 + width * 3));
  for (std::size_t y = 0; y < height; ++y) {
    raw.push_back(0);
    for (std::size_t x = 0; x < width; ++x) {
      const std::uint32_t pixel = rgb[y * width + x];
      // 0x00123456 goes out as 12 34 56; the top byte is dropped.
      raw.push_back(static_cast<std::uint8_t>(pixel >> 16));
      raw.push_back(static_cast<std::uint8_t>(pixel >> 8));
      raw.push_back(static_cast<std::uint8_t>(pixel));
    }
  }
  // Room for the worst case. compress2 then lowers packed_size to the bytes written, so IDAT takes
  // packed_size, not packed.size().
  uLongf packed_size = compressBound(static_cast<uLong>(raw.size()));
  std::vector<std::uint8_t> packed(packed_size);
  if (compress2(packed.data(), &packed_size, raw.data(), static_cast<uLong>(raw.size()), Z_DEFAULT_COMPRESSION) !=
      Z_OK) {
    return {};
  }

  std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<std::uint8_t> header;
  PutU32(header, static_cast<std::uint32_t>(width_px));
  PutU32(header, static_cast<std::uint32_t>(height_px));
  const std::array<std::uint8_t, 5> format = {8, 2, 0, 0, 0};  // 8 bits, RGB, deflate, no filter choice, no interlace
  header.insert(header.end(), format.begin(), format.end());
  PutChunk(png, "IHDR", header.data(), header.size());
  PutChunk(png, "IDAT", packed.data(), packed_size);
  PutChunk(png, "IEND", nullptr, 0);
  return png;
}

}  // namespace windows_device

}  // namespace veld
