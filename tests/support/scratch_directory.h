#pragma once
// A fresh temporary directory that a test works in, made the current
// directory for the test's lifetime; and the exit code of a program end.
#include <string>

#include "platform/services/exit.h"
#include "support/program_exit.h"
#include "support/replay_harness.h"

namespace veld {

class ScratchDirectory {
 public:
  const std::filesystem::path& path() const { return dir_.path(); }

 private:
  TempDir dir_;
  ScopedChdir chdir_{dir_.path()};
};

inline std::string ReadBytes(const std::filesystem::path& path) { return ReadFile(path); }
inline void WriteBytes(const std::filesystem::path& path, const std::string& bytes) { WriteFile(path, bytes); }

}  // namespace veld
