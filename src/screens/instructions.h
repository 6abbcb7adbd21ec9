#pragma once
#include "model/run_state.h"

namespace veld {

// Instruction screen, continue box (may end the run with exit code 0) and
// the five questionnaire questions; returns in graphics mode, background white.
void ShowInstructions(RunState& state);

}  // namespace veld
