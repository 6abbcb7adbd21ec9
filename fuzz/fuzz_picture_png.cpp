// The picture converter over an arbitrary PNG file: it is refused with a
// message, or turned into a picture file that is whole, within 440 x 220
// pixels, of the PNG's size, and that converts back into a PNG of the
// picture's colours.
#include <cstdint>
#include <sstream>
#include <string>

#include "fuzz_support.h"
#include "picture_png.h"
#include "platform/device/png_io.h"
#include "platform/pc/image_buffer.h"

using namespace veld;

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  fuzz::EnterScratchDirectory(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::WriteFile("in.png", fuzz::AsText(data, size));
  std::remove("out.img");
  std::ostringstream messages;
  const int result = ConvertPngToImg("in.png", "out.img", messages);
  fuzz::Check(result == 0 || result == 1, "the conversion gave an exit code other than 0 or 1");
  if (result != 0) {
    fuzz::Check(!messages.str().empty(), "a refused PNG got no message");
    return 0;
  }
  const std::string img = fuzz::ReadFile("out.img");
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(img.data());
  const auto image = DecodeImageBuffer(bytes, img.size());
  fuzz::Check(image.has_value() && img.size() == ImageBufferBytes(image->width_px, image->height_px),
              "the picture file is not one whole picture");
  fuzz::Check(image->width_px >= 1 && image->width_px <= kPictureMaxWidthPx && image->height_px >= 1 &&
                  image->height_px <= kPictureMaxHeightPx,
              "the picture is larger than the item screen shows");

  PngImage png;
  fuzz::Check(ReadPngRgb("in.png", png), "a converted PNG cannot be read again");
  fuzz::Check(png.width_px == image->width_px && png.height_px == image->height_px,
              "the picture's size is not the PNG's");

  // Back to PNG: the picture colours, exactly.
  fuzz::Check(ConvertImgToPng("out.img", "back.png", messages) == 0, "a converted picture does not convert back");
  PngImage back;
  fuzz::Check(ReadPngRgb("back.png", back), "the PNG written back cannot be read");
  fuzz::Check(back.rgb == RgbFromPicture(*image), "the PNG written back has other colours");
  return 0;
}
