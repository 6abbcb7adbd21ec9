#pragma once
#include <cstdint>

#include "run/run_state.h"

using LeaderCode = std::uint8_t;

LeaderCode PickLargest(std::int16_t first, std::int16_t second, std::int16_t third);
LeaderCode CompareThree(std::int16_t first, std::int16_t second, std::int16_t third);

// Interpretation slots and the independence index.
void ChooseInterpretations(RunState& state);
