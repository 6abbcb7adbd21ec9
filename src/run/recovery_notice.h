#pragma once
#include "model/run_state.h"
#include "output/subject_outputs.h"

namespace veld {

// Before the title, when start-up completed what a stopped program left: a
// Russian notice on the text screen (and on standard error) for a few
// seconds, then the graphics screen again. Nothing is shown otherwise.
void ShowRecoveryNotice(const RunState& state, const FolderRecovery& recovery);

}  // namespace veld
