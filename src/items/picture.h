#pragma once
#include <cstdint>

#include "items/picture_file.h"

namespace veld {

// Where the item screen draws a picture.
constexpr int kPictureX = 200;
constexpr int kPictureY = 130;

// Reads pic<N>.img whole and draws it at (200, 130); returns the file's size
// in bytes. Nothing of the picture is kept once it is on the screen.
std::uint16_t LoadPicture(std::uint8_t picture_number);

}  // namespace veld
