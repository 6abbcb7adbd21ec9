#pragma once
#include "model/run_state.h"

namespace veld {

// Factor counts, line and type totals, accusation sensitivity and GCR.
void TallyFactors(RunState& state);

// The factor a code stands for, or 0 for a byte that is no code.
int FactorOf(ResponseCode code);

}  // namespace veld
