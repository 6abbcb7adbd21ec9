#pragma once
#include <cstdint>

#include "model/protocol.h"
#include "model/text_line.h"

namespace veld {

// The nine-line answer menu: Up/Down move the highlight, Enter returns the
// position's ResponseCode, Esc ends the program with exit code 1.
ResponseCode SelectAnswer(OneBased<TextLine, kItemLines> lines, std::int16_t x, std::int16_t first_y);

}  // namespace veld
