#pragma once
#include "model/run_state.h"

namespace veld {

// The animated opening of a run: starfield, title and melody, credits block,
// frame, spotlights and sparkles until a key.
void ShowTitle(RunState& state);

}  // namespace veld
