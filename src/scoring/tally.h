#pragma once
#include "model/run_state.h"

namespace veld {

// Factor counts, line and type totals, accusation sensitivity and GCR.
void TallyFactors(RunState& state);

}  // namespace veld
