/*
 * Builds picture file names and decides from size and header whether a file's bytes can be drawn.
 */
#include "items/picture_file.h"

#include "platform/pc/image_buffer.h"

namespace veld {

bool IsDrawablePicture(const std::uint8_t* bytes, std::size_t size) {
  if (size < 4 || size >= kPictureSizeLimit) return false;
  const auto header = ReadImageHeader(bytes, size);
  // Bytes beyond the announced pixel data are accepted.
  return header && size >= ImageBufferBytes(header->width_px, header->height_px);
}

std::string PictureFileName(std::uint8_t picture_number) { return "pic" + std::to_string(picture_number) + ".img"; }

}  // namespace veld
