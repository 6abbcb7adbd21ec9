#pragma once
#include <string>
#include <string_view>

namespace veld {

// Writes `bytes` to `path` through a temporary file beside it that is then
// renamed into place: a failed run never leaves a half-written file that a
// build would take for done. False, with the reason in `error`, on failure;
// the temporary file is gone either way.
bool WriteFileAtomically(const std::string& path, std::string_view bytes, std::string* error = nullptr);

}  // namespace veld
