#pragma once
#include "model/run_state.h"

// Factor counts, line and type totals, accusation sensitivity and GCR.
void TallyFactors(RunState& state);
