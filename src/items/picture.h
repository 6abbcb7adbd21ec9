#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace veld {

// Where the item screen draws a picture, and the largest file it takes: the
// size is held in 16 bits.
constexpr int kPictureX = 200;
constexpr int kPictureY = 130;
constexpr std::uint64_t kPictureSizeLimit = 65536;

// Whether the bytes of a picture file can be drawn: a header, all the pixel
// data it announces, and a size below the limit. LoadPicture refuses any
// other file with a read error.
bool IsDrawablePicture(const std::uint8_t* bytes, std::size_t size);

// pic<N>.img, the number without leading zeros.
std::string PictureFileName(std::uint8_t picture_number);

// Reads pic<N>.img whole and draws it at (200, 130); returns the file's size
// in bytes. Nothing of the picture is kept once it is on the screen.
std::uint16_t LoadPicture(std::uint8_t picture_number);

}  // namespace veld
