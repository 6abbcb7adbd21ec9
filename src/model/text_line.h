#pragma once
#include <string>

namespace veld {

// A line of text of at most 255 bytes, CP866.
using TextLine = std::string;
constexpr std::size_t kTextLineCapacity = 255;

}  // namespace veld
