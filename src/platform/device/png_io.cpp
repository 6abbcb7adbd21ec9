/*
 * Converts between 0xRRGGBB pixels in memory and PNG files through libpng's simplified API, with
 * three bytes per pixel in between. Reading loads the whole file, checks its chunk lengths and
 * then its dimensions, and only then allocates and decodes the pixels. Both directions report
 * failure by returning false, and the reader can also give a reason.
 */
#include "platform/device/png_io.h"

#include <fstream>
#include <iterator>
#include <png.h>

namespace veld {

bool WritePngRgb(const std::string& path, const std::uint32_t* rgb, int width_px, int height_px) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width_px);
  image.height = static_cast<png_uint_32>(height_px);
  image.format = PNG_FORMAT_RGB;
  std::vector<png_byte> bytes(static_cast<std::size_t>(width_px) * static_cast<std::size_t>(height_px) * 3);
  for (std::size_t i = 0; i < static_cast<std::size_t>(width_px) * static_cast<std::size_t>(height_px); ++i) {
    // The cast keeps the low eight bits, so 0x112233 becomes the bytes 0x11, 0x22, 0x33 and
    // anything above red is dropped.
    bytes[i * 3] = static_cast<png_byte>(rgb[i] >> 16);
    bytes[i * 3 + 1] = static_cast<png_byte>(rgb[i] >> 8);
    bytes[i * 3 + 2] = static_cast<png_byte>(rgb[i]);
  }
  const int ok = png_image_write_to_file(&image, path.c_str(), 0, bytes.data(), 0, nullptr);
  png_image_free(&image);
  return ok != 0;
}

namespace {

// Larger than any screen or picture the program deals with.
constexpr png_uint_32 kMaxSidePx = 4096;

// A chunk whose length runs past the end of the file would make the reader
// allocate what the file claims, not what it holds: refuse such a file.
bool ChunksFitTheFile(const std::vector<png_byte>& bytes) {
  std::size_t pos = 8;  // the signature
  while (pos + 8 <= bytes.size()) {
    const std::size_t length = static_cast<std::size_t>(bytes[pos]) << 24 |
                               static_cast<std::size_t>(bytes[pos + 1]) << 16 |
                               static_cast<std::size_t>(bytes[pos + 2]) << 8 | bytes[pos + 3];
    // The loop condition guarantees the eight header bytes, so this subtraction cannot wrap.
    if (length > bytes.size() - pos - 8) return false;
    const bool end = bytes[pos + 4] == 'I' && bytes[pos + 5] == 'E' && bytes[pos + 6] == 'N' && bytes[pos + 7] == 'D';
    // Length, type and CRC take 12 bytes around the data: an empty chunk at 8 moves `pos` to 20.
    pos += 12 + length;
    if (end) return true;
  }
  // Running out of chunks without an IEND passes too; libpng judges such a file.
  return true;
}

}  // namespace

bool ReadPngRgb(const std::string& path, PngImage& out, std::string* error) {
  const auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return false;
  };
  std::ifstream file(path, std::ios::binary);
  if (!file) return fail("cannot open the file");
  const std::vector<png_byte> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  if (!ChunksFitTheFile(bytes)) return fail("damaged PNG: a chunk runs past the end of the file");

  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return fail(image.message);
  // Checked before the pixel buffer exists, which bounds it to 4096 x 4096 x 3 = 50,331,648 bytes.
  if (image.width > kMaxSidePx || image.height > kMaxSidePx) {
    png_image_free(&image);
    return fail("the image is larger than " + std::to_string(kMaxSidePx) + " x " + std::to_string(kMaxSidePx));
  }
  // Must be set before PNG_IMAGE_SIZE, which computes the buffer size from it.
  image.format = PNG_FORMAT_RGB;
  std::vector<png_byte> pixels(PNG_IMAGE_SIZE(image));
  // Transparent pixels come out white, the background of pictures and screens.
  png_color white{255, 255, 255};
  if (!png_image_finish_read(&image, &white, pixels.data(), 0, nullptr)) {
    const std::string message = image.message;
    png_image_free(&image);
    return fail(message);
  }
  // `out` is first touched here, so a failed read leaves the caller's image as it was.
  out.width_px = static_cast<int>(image.width);
  out.height_px = static_cast<int>(image.height);
  out.rgb.resize(static_cast<std::size_t>(out.width_px) * static_cast<std::size_t>(out.height_px));
  for (std::size_t i = 0; i < out.rgb.size(); ++i) {
    out.rgb[i] = static_cast<std::uint32_t>(pixels[i * 3]) << 16 | static_cast<std::uint32_t>(pixels[i * 3 + 1]) << 8 |
                 pixels[i * 3 + 2];
  }
  png_image_free(&image);
  return true;
}

}  // namespace veld
