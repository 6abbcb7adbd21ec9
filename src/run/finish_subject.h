#pragma once
#include "model/run_state.h"

namespace veld {

// Random beeps until a key is waiting; the key stays waiting.
void BeepUntilKey();
// "Report ready" question, the rename box, ContinueFlag.
void FinishSubject(RunState& state);

}  // namespace veld
