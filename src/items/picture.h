#pragma once
#include <cstdint>
#include <string>

namespace veld {

// pic<N>.img, the number without leading zeros.
std::string PictureFileName(std::uint8_t picture_number);

// Reads pic<N>.img whole and draws it at (200, 130); returns the file's size
// in bytes. Nothing of the picture is kept once it is on the screen.
std::uint16_t LoadPicture(std::uint8_t picture_number);

}  // namespace veld
