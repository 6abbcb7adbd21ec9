/*
 * Converts between PNG pixels and sixteen-colour pictures, in both directions, for the command
 * line PictureToolMain reads. One table, kPicturePngRgb, serves both ways: going to PNG a colour
 * number indexes it, and coming back PictureColourOf searches it. Each conversion reads and checks
 * its whole input before it writes, so a refused input leaves the output path untouched. Errors
 * and warnings go to the caller's stream.
 */
#include "picture_png.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <limits>

#include "atomic_write.h"
#include "platform/device/png_io.h"

namespace veld {

const std::uint32_t kPicturePngRgb[16] = {
    0xFFFFFF, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFEFEFE,
};

namespace {

// Left out of the nearest search, so that only an exact FEFEFE gives this number.
constexpr std::uint8_t kScreenWhite = 15;

// Sums the squared differences of the three 8-bit channels. The largest result, black against
// white, is 3 * 255 * 255 = 195075, which fits a 32-bit long.
long SquaredDistance(std::uint32_t a, std::uint32_t b) {
  long sum = 0;
  for (int shift = 0; shift <= 16; shift += 8) {
    // Each channel becomes signed before the subtraction; unsigned values would wrap when b's
    // channel is the larger.
    const long d = static_cast<long>(a >> shift & 0xFF) - static_cast<long>(b >> shift & 0xFF);
    sum += d * d;
  }
  return sum;
}

}  // namespace

// Looks for an exact match among all sixteen entries first, then for the nearest of colours 0..14.
// FDFDFD, for example, lies 3 from FEFEFE and 12 from FFFFFF, yet becomes colour 0 because colour
// 15 is skipped.
std::uint8_t PictureColourOf(std::uint32_t rgb, bool& exact) {
  // The top byte is dropped, so whatever a caller keeps there cannot spoil an exact match.
  rgb &= 0xFFFFFF;
  for (std::uint8_t colour = 0; colour < 16; ++colour) {
    if (kPicturePngRgb[colour] == rgb) {
      exact = true;
      return colour;
    }
  }
  exact = false;
  std::uint8_t best = 0;
  long best_distance = std::numeric_limits<long>::max();
  for (std::uint8_t colour = 0; colour < 16; ++colour) {
    if (colour == kScreenWhite) continue;
    const long distance = SquaredDistance(rgb, kPicturePngRgb[colour]);
    // Strictly less: on a tie the lower colour number stays.
    if (distance < best_distance) {
      best = colour;
      best_distance = distance;
    }
  }
  return best;
}

// `rgb` must hold width times height values, row lengths without padding, and neither size may be
// negative.
MappedPicture PictureFromRgb(const std::uint32_t* rgb, int width_px, int height_px) {
  MappedPicture result;
  result.image.width_px = width_px;
  result.image.height_px = height_px;
  // Widened before the multiplication, so the product is not computed in int.
  const std::size_t count = static_cast<std::size_t>(width_px) * static_cast<std::size_t>(height_px);
  result.image.pixels.resize(count);
  for (std::size_t i = 0; i < count; ++i) {
    bool exact = false;
    result.image.pixels[i] = PictureColourOf(rgb[i], exact);
    if (!exact) ++result.mapped_pixels;
  }
  return result;
}

std::vector<std::uint32_t> RgbFromPicture(const IndexedImage& image) {
  std::vector<std::uint32_t> rgb(image.pixels.size());
  // The mask keeps the index inside the sixteen entries, whatever a pixel's high bits hold.
  for (std::size_t i = 0; i < rgb.size(); ++i) rgb[i] = kPicturePngRgb[image.pixels[i] & 0x0F];
  return rgb;
}

int ConvertPngToImg(const std::string& png_path, const std::string& img_path, std::ostream& err) {
  PngImage png;
  std::string error;
  if (!ReadPngRgb(png_path, png, &error)) {
    err << "veldoransk-picture: cannot read " << png_path << (error.empty() ? "" : ": ") << error << "\n";
    return 1;
  }
  // Checked before any pixel is mapped; 440 x 220 itself passes.
  if (png.width_px < 1 || png.height_px < 1 || png.width_px > kPictureMaxWidthPx ||
      png.height_px > kPictureMaxHeightPx) {
    err << "veldoransk-picture: " << png_path << " is " << png.width_px << " x " << png.height_px
        << " pixels; a picture may be at most " << kPictureMaxWidthPx << " x " << kPictureMaxHeightPx
        << " to show whole on the item screen\n";
    return 1;
  }
  const MappedPicture picture = PictureFromRgb(png.rgb.data(), png.width_px, png.height_px);
  // Only a warning: the picture is still written and the result is 0.
  if (picture.mapped_pixels > 0) {
    err << "veldoransk-picture: " << png_path << ": " << picture.mapped_pixels
        << " pixels are not picture colours and were mapped to the nearest\n";
  }
  const std::vector<std::uint8_t> bytes = EncodeImageBuffer(picture.image);
  if (!WriteFileAtomically(img_path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()))) {
    err << "veldoransk-picture: cannot write " << img_path << "\n";
    return 1;
  }
  return 0;
}

int ConvertImgToPng(const std::string& img_path, const std::string& png_path, std::ostream& err) {
  std::ifstream in(img_path, std::ios::binary);
  if (!in) {
    err << "veldoransk-picture: cannot read " << img_path << "\n";
    return 1;
  }
  const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (in.bad()) {
    err << "veldoransk-picture: cannot read " << img_path << "\n";
    return 1;
  }
  const auto image = DecodeImageBuffer(bytes.data(), bytes.size());
  if (!image) {
    // The header is read again only to word the message: with one, the announced size can be set
    // against the real size; without one, only the byte count is known.
    const auto header = ReadImageHeader(bytes.data(), bytes.size());
    err << "veldoransk-picture: " << img_path << " is not a whole picture: ";
    if (header) {
      err << "its header announces " << header->width_px << " x " << header->height_px << " pixels, "
          << ImageBufferBytes(header->width_px, header->height_px) << " bytes, but it has " << bytes.size() << "\n";
    } else {
      err << "it has only " << bytes.size() << " bytes\n";
    }
    return 1;
  }
  const std::vector<std::uint32_t> rgb = RgbFromPicture(*image);
  if (!WritePngRgb(png_path, rgb.data(), image->width_px, image->height_px)) {
    err << "veldoransk-picture: cannot write " << png_path << "\n";
    return 1;
  }
  return 0;
}

int PictureToolMain(int argc, const char* const* argv, std::ostream& err) {
  if (argc == 4) {
    const std::string command = argv[1];
    std::error_code error;
    // Compares the files themselves, so two spellings of one path or a link are caught too. An
    // output that does not exist yet gives false through `error`, and the conversion goes on.
    if (std::filesystem::equivalent(argv[2], argv[3], error)) {
      // The picture written in place of the one read would lose it.
      err << "veldoransk-picture: " << argv[3] << " is the file read; nothing written\n";
      return 2;
    }
    if (command == "to-img") return ConvertPngToImg(argv[2], argv[3], err);
    if (command == "to-png") return ConvertImgToPng(argv[2], argv[3], err);
  }
  // Reached with a wrong number of arguments or an unknown command.
  err << "usage: veldoransk-picture to-img IN.png OUT.img\n"
         "       veldoransk-picture to-png IN.img OUT.png\n"
         "In a picture PNG, white FFFFFF is colour 0 (the item screen's background),\n"
         "colours 1..14 are the screen colours, and FEFEFE is colour 15. Other colours\n"
         "are mapped to the nearest of colours 0..14. At most 440 x 220 pixels.\n";
  return 2;
}

}  // namespace veld
