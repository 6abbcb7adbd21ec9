#pragma once
#include <cstdint>

#include "run/run_state.h"

// The nine-line answer menu: Up/Down move the highlight, Enter returns the
// position's ResponseCode, Esc ends the program with exit code 1.
ResponseCode SelectAnswer(OneBased<TextLine, 9> lines, std::int16_t x, std::int16_t first_y);
