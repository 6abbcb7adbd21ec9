#pragma once
#include <cstdint>

#include "run/run_state.h"

// Reads pic<N>.img whole and draws it at (200, 130).
void LoadPicture(RunState& state, std::uint8_t picture_number);
