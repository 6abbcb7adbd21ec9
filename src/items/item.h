#pragma once
#include <cstdint>

#include "items/item_files.h"
#include "model/run_state.h"

namespace veld {

// Administers picture n (1..24): reads its texts, draws the picture and the
// texts, and stores the chosen ResponseCode in the protocol.
void RunItem(RunState& state, ItemFiles& files, std::uint8_t picture_number);

}  // namespace veld
