#include "platform/device/png_io.h"

#include <png.h>


bool WritePngRgb(const std::string& path, const std::uint32_t* rgb, int width_px, int height_px) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width_px);
  image.height = static_cast<png_uint_32>(height_px);
  image.format = PNG_FORMAT_RGB;
  std::vector<png_byte> bytes(static_cast<std::size_t>(width_px) * height_px * 3);
  for (std::size_t i = 0; i < static_cast<std::size_t>(width_px) * height_px; ++i) {
    bytes[i * 3] = static_cast<png_byte>(rgb[i] >> 16);
    bytes[i * 3 + 1] = static_cast<png_byte>(rgb[i] >> 8);
    bytes[i * 3 + 2] = static_cast<png_byte>(rgb[i]);
  }
  const int ok = png_image_write_to_file(&image, path.c_str(), 0, bytes.data(), 0, nullptr);
  png_image_free(&image);
  return ok != 0;
}

bool ReadPngRgb(const std::string& path, PngImage& out, std::string* error) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) {
    if (error) *error = image.message;
    return false;
  }
  image.format = PNG_FORMAT_RGB;
  std::vector<png_byte> bytes(PNG_IMAGE_SIZE(image));
  // Transparent pixels come out white, the background of pictures and screens.
  png_color white{255, 255, 255};
  if (!png_image_finish_read(&image, &white, bytes.data(), 0, nullptr)) {
    if (error) *error = image.message;
    png_image_free(&image);
    return false;
  }
  out.width_px = static_cast<int>(image.width);
  out.height_px = static_cast<int>(image.height);
  out.rgb.resize(static_cast<std::size_t>(out.width_px) * out.height_px);
  for (std::size_t i = 0; i < out.rgb.size(); ++i) {
    out.rgb[i] = static_cast<std::uint32_t>(bytes[i * 3]) << 16 | static_cast<std::uint32_t>(bytes[i * 3 + 1]) << 8 |
                 bytes[i * 3 + 2];
  }
  png_image_free(&image);
  return true;
}
