#pragma once
// A PNG writer over zlib alone (the Windows build has no libpng): 8-bit RGB,
// no filtering, one compressed data chunk.
#include <cstdint>
#include <vector>

namespace veld {

namespace windows_device {

// The PNG file of width x height pixels of 0xRRGGBB, row by row; empty when
// zlib fails.
std::vector<std::uint8_t> EncodePngRgb(const std::uint32_t* rgb, int width_px, int height_px);

}  // namespace windows_device

}  // namespace veld
