#pragma once
// PNG files through libpng: snapshots, Print Screen, the picture converter.
#include <cstdint>
#include <string>
#include <vector>

namespace veld {

// Writes width x height pixels of 0xRRGGBB, row by row, as an 8-bit RGB PNG.
bool WritePngRgb(const std::string& path, const std::uint32_t* rgb, int width_px, int height_px);

struct PngImage {
  int width_px = 0;
  int height_px = 0;
  std::vector<std::uint32_t> rgb;  // 0xRRGGBB, row by row; alpha dropped
};
// Reads any PNG (palette, grey, RGB, with or without alpha, 8 or 16 bits).
bool ReadPngRgb(const std::string& path, PngImage& image, std::string* error = nullptr);

}  // namespace veld
