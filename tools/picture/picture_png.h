#pragma once
// Picture files as PNG and back. In a picture PNG every colour number has
// one RGB value: colour 0, which the item screen shows as its white
// background, is pure white FFFFFF; colours 1..14 are the screen colours;
// colour 15, also white on screen, is FEFEFE so that it stays distinct.
// Reading a PNG, any other RGB goes to the nearest of colours 0..14 (white
// being colour 0), so a drawing's stray shades never turn into colour 15.
#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

#include "platform/pc/image_buffer.h"

namespace veld {

inline constexpr int kPictureMaxWidthPx = 440;
inline constexpr int kPictureMaxHeightPx = 220;

// The RGB written for each colour number.
extern const std::uint32_t kPicturePngRgb[16];

// Colour number of a PNG pixel; `exact` tells whether the RGB was one of
// the sixteen above or had to be mapped to the nearest.
std::uint8_t PictureColourOf(std::uint32_t rgb, bool& exact);

struct MappedPicture {
  IndexedImage image;
  long mapped_pixels = 0;  // pixels whose RGB was not a picture colour
};
MappedPicture PictureFromRgb(const std::uint32_t* rgb, int width_px, int height_px);
std::vector<std::uint32_t> RgbFromPicture(const IndexedImage& image);

// The two conversions of the tool. Messages go to `err`; the result is
// the tool's exit code (0 done, 1 refused or failed).
int ConvertPngToImg(const std::string& png_path, const std::string& img_path, std::ostream& err);
int ConvertImgToPng(const std::string& img_path, const std::string& png_path, std::ostream& err);

// The whole command line: `to-img IN.png OUT.img` or `to-png IN.img OUT.png`
// (2 for a wrong command line).
int PictureToolMain(int argc, const char* const* argv, std::ostream& err);

}  // namespace veld
