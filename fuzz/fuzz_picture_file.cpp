// A picture file of arbitrary bytes through LoadPicture: it must be refused
// with the read error (100) exactly when it is not a whole picture, and
// otherwise drawn at (200, 130) as its bytes say: cut at the bottom of the
// screen, left out when wider than 440, nothing touched outside it.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "items/picture.h"
#include "model/run_state.h"
#include "platform/device/headless/headless.h"
#include "platform/files/files.h"
#include "platform/pc/display.h"
#include "platform/pc/graphics.h"
#include "platform/pc/image_buffer.h"
#include "platform/pc/platform_state.h"
#include "platform/services/exit.h"

using namespace veld;

namespace {

// Every pixel 0 but the picture's own, which are its colours.
void ExpectDrawn(const IndexedImage& image) {
  static const std::vector<std::uint8_t> kCleared(kScreenWidthPx, 0);
  const std::uint8_t* screen = gr_screen_pixels();
  const bool shown = kPictureX + image.width_px <= kScreenWidthPx;
  const int bottom = shown ? kPictureY + image.height_px : kPictureY;
  for (int y = 0; y < kScreenHeightPx; ++y) {
    const std::uint8_t* row = screen + static_cast<std::size_t>(y) * kScreenWidthPx;
    if (y < kPictureY || y >= bottom) {
      if (std::memcmp(row, kCleared.data(), kScreenWidthPx) != 0) fuzz::Fail("a row outside the picture is drawn");
      continue;
    }
    const int right = kPictureX + image.width_px;
    if (std::memcmp(row, kCleared.data(), kPictureX) != 0 ||
        std::memcmp(row + right, kCleared.data(), static_cast<std::size_t>(kScreenWidthPx - right)) != 0) {
      fuzz::Fail("a pixel beside the picture is drawn");
    }
    for (int x = kPictureX; x < right; ++x) {
      if (row[x] != image.at(x - kPictureX, y - kPictureY)) {
        fuzz::Fail("pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") is not the picture's");
      }
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  fuzz::EnterScratchDirectory(argc, argv);
  platform_reset();
  HeadlessConfigure({});
  gr_register_driver();
  gr_enter(kEgaDriver, kEgaHighMode, "");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const fuzz::DescriptorGuard no_file_left_open;
  fuzz::WriteFile("pic7.img", fuzz::AsText(data, size));
  gr_clear();
  const auto whole = size >= 4 && size < kPictureSizeLimit ? DecodeImageBuffer(data, size) : std::nullopt;
  std::uint16_t loaded_size = 0;
  try {
    loaded_size = LoadPicture(7);
  } catch (const ProgramExit& exit) {
    if (exit.code != kIoReadError)
      fuzz::Fail("a picture file ended the program with code " + std::to_string(exit.code));
    fuzz::Check(!whole, "a whole picture was refused");
    return 0;
  }
  fuzz::Check(whole.has_value(), "a picture that is not whole was drawn");
  fuzz::Check(loaded_size == size, "the picture's size is wrong");
  ExpectDrawn(*whole);
  return 0;
}
