#pragma once
#include "run/run_state.h"

// Factor counts, line and type totals, accusation sensitivity and GCR.
void TallyFactors(RunState& state);
