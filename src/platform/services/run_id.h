#pragma once
// The run's identity: 32 lowercase hex digits, random, one per start of the
// program, so that rows from several PCs can be merged. The replay can fix it.
#include <string>
#include <string_view>

namespace veld {

// A new id, or the fixed one.
std::string MakeRunId();
// From now on MakeRunId gives `id` (32 hex digits, taken in lowercase);
// empty: random ids again. False (nothing changed) for a malformed id.
bool FixRunId(std::string_view id);

}  // namespace veld
