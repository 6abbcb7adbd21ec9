#pragma once
#include <functional>

namespace veld {

// The entry procedure: start-up, the subject cycle, shutdown. Returns the
// exit code; whatever device is linked serves it.
int ProgramMain();

// Runs `body` to its exit code: its own exit, or any exception it lets out
// (reported first); either way the device finishes its work.
int RunToExit(const std::function<void()>& body);

}  // namespace veld
