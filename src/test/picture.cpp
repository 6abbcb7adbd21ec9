#include "test/picture.h"

#include <new>
#include <string>

#include "platform/exit.h"
#include "platform/files.h"
#include "platform/graphics.h"
#include "platform/image_buffer.h"

namespace {
constexpr int kPictureX = 200;
constexpr int kPictureY = 130;
constexpr int kCopyMode = 0;
// The size is held in 16 bits.
constexpr std::uint64_t kPictureSizeLimit = 65536;
}  // namespace

void LoadPicture(RunState& state, std::uint8_t picture_number) {
  state.PictureNumberText = std::to_string(picture_number);
  state.PictureFileName = "pic" + state.PictureNumberText + ".img";
  BinaryAssign(state.PictureFile, state.PictureFileName);
  BinaryReset(state.PictureFile);

  // A size that does not fit the 16-bit field, or no header at all, cannot
  // be a picture: refuse it rather than draw from bytes never read.
  const std::uint64_t size = BinaryFileSize(state.PictureFile);
  if (size < 4 || size >= kPictureSizeLimit) FatalIoError(kIoReadError, state.PictureFileName);
  state.PictureSize = static_cast<std::uint16_t>(size);

  try {
    state.PictureBuffer.assign(state.PictureSize, 0);
  } catch (const std::bad_alloc&) {
    ExitOutOfMemory();
  }
  BinaryRead(state.PictureFile, state.PictureBuffer.data(), state.PictureSize);
  BinaryClose(state.PictureFile);

  // The pixel data the header announces must all be there.
  const auto header = ReadImageHeader(state.PictureBuffer.data(), state.PictureSize);
  if (!header || state.PictureSize < ImageBufferBytes(header->width_px, header->height_px)) {
    FatalIoError(kIoReadError, state.PictureFileName);
  }

  gr_put_image(kPictureX, kPictureY, state.PictureBuffer.data(), state.PictureSize, kCopyMode);

  // Nothing of a picture is kept once it is on the screen.
  std::vector<std::uint8_t>().swap(state.PictureBuffer);
}
