#pragma once
#include "run/run_state.h"

// Appends the subject's four-line record to svod.doc.
void WriteSummary(RunState& state);
