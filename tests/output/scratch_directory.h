#pragma once
// A fresh temporary directory that a test works in, made the current
// directory for the test's lifetime; and the exit code of a program end.
#include <string>

#include "platform/exit.h"
#include "support/replay_harness.h"

class ScratchDirectory {
 public:
  const std::filesystem::path& path() const { return dir_.path(); }

 private:
  TempDir dir_;
  ScopedChdir chdir_{dir_.path()};
};

inline std::string ReadBytes(const std::filesystem::path& path) { return ReadFile(path); }
inline void WriteBytes(const std::filesystem::path& path, const std::string& bytes) { WriteFile(path, bytes); }

// The exit code with which `run` ends the program, or -1 when it returns.
template <typename Run>
int ExitCodeOf(Run run) {
  try {
    run();
  } catch (const ProgramExit& exit) {
    return exit.code;
  }
  return -1;
}
