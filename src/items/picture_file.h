#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace veld {

// The largest picture file the item screen takes: the size is held in 16 bits.
constexpr std::uint64_t kPictureSizeLimit = 65536;

// Whether the bytes of a picture file can be drawn: a header, all the pixel
// data it announces, and a size below the limit. LoadPicture refuses any
// other file with a read error.
bool IsDrawablePicture(const std::uint8_t* bytes, std::size_t size);

// pic<N>.img, the number without leading zeros.
std::string PictureFileName(std::uint8_t picture_number);

}  // namespace veld
