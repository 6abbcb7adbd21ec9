#pragma once
// The run's identity: 32 lowercase hex digits, random, one per start of the
// program, so that rows from several PCs can be merged. The replay can fix it.
#include <string>
#include <string_view>

namespace veld {

// A new id, or the fixed one.
std::string clk_run_id();
// From now on clk_run_id gives `id` (32 hex digits, taken in lowercase);
// empty: random ids again. False (nothing changed) for a malformed id.
bool clk_fix_run_id(std::string_view id);

}  // namespace veld
