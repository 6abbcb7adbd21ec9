#pragma once
#include "model/run_state.h"

namespace veld {

// Appends the subject's four-line record to svod.doc.
void WriteSummary(const RunState& state);

}  // namespace veld
