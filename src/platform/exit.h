#pragma once
// Ending the program at once. Every exit of the program goes through
// ExitProgram, which unwinds to the entry procedure; the entry procedure lets
// the device finish (snapshots, sound off) and returns the code from main.

struct ProgramExit {
  int code;
};

[[noreturn]] void ExitProgram(int code);

// Memory for a picture or a saved screen area cannot be had: the report on
// standard error (and the device's message box), then exit code 203.
constexpr int kOutOfMemoryExit = 203;
[[noreturn]] void ExitOutOfMemory();
