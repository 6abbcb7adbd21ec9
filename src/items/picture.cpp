#include "items/picture.h"

#include <new>
#include <string>
#include <vector>

#include "platform/files/files.h"
#include "platform/pc/graphics.h"
#include "platform/pc/image_buffer.h"
#include "platform/services/exit.h"

namespace veld {

namespace {
constexpr int kCopyMode = 0;
}  // namespace

std::uint16_t LoadPicture(std::uint8_t picture_number) {
  const std::string file_name = PictureFileName(picture_number);
  BinaryFile file;
  BinaryAssign(file, file_name);
  BinaryReset(file);

  // A size that does not fit the 16-bit field, or no header at all, cannot
  // be a picture: refuse it rather than draw from bytes never read.
  const std::uint64_t file_size = BinaryFileSize(file);
  if (file_size < 4 || file_size >= kPictureSizeLimit) FatalIoError(kIoReadError, file_name);
  const auto size = static_cast<std::uint16_t>(file_size);

  std::vector<std::uint8_t> buffer;
  try {
    buffer.assign(size, 0);
  } catch (const std::bad_alloc&) {
    ExitOutOfMemory();
  }
  BinaryRead(file, buffer.data(), size);
  BinaryClose(file);

  // The pixel data the header announces must all be there.
  if (!IsDrawablePicture(buffer.data(), size)) FatalIoError(kIoReadError, file_name);

  gr_put_image(kPictureX, kPictureY, buffer.data(), size, kCopyMode);
  return size;
}

}  // namespace veld
