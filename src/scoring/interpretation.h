#pragma once
#include <cstdint>

#include "model/run_state.h"

namespace veld {

// Of two raised factors with slot groups, empties the slot group of the one
// that does not prevail: the larger deviation from the norm wins, equal
// deviations go to the larger count.
void DominanceTest(RunState& state, Factor a, Factor b);

// Interpretation slots and the independence index.
void ChooseInterpretations(RunState& state);

}  // namespace veld
