#pragma once
#include <cstdint>

#include "run/run_state.h"

// Administers picture n (1..24): reads its texts, draws the picture and the
// texts, and stores the chosen ResponseCode in the protocol.
void RunItem(RunState& state, std::uint8_t picture_number);
