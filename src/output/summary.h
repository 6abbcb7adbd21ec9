#pragma once
#include "model/run_state.h"

// Appends the subject's four-line record to svod.doc.
void WriteSummary(const RunState& state);
