#pragma once
// Operations end the program by throwing ProgramExit; tests catch it.
#include <functional>
#include <optional>

#include "platform/services/exit.h"

namespace veld {

// The exit code with which `body` ended the program, or nothing when it returned.
inline std::optional<int> ExitCodeOf(const std::function<void()>& body) {
  try {
    body();
  } catch (const ProgramExit& exit) {
    return exit.code;
  }
  return std::nullopt;
}

}  // namespace veld
