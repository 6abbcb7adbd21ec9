#pragma once
#include <cstdint>

#include "model/protocol.h"
#include "model/text_line.h"

namespace veld {

struct MenuAnswer {
  ResponseCode code;
  std::uint16_t moves;       // keys that moved the highlight
  std::uint16_t keys_ahead;  // keys taken that came before the screen was shown
};

// The nine-line answer menu: Up/Down move the highlight, Enter returns the
// position's ResponseCode, Esc ends the program with exit code 1. The item's
// screen is complete and watched (display_watch_shown) when it is called.
MenuAnswer SelectAnswer(OneBased<TextLine, kItemLines> lines, std::int16_t x, std::int16_t first_y);

}  // namespace veld
