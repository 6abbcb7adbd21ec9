#pragma once
// Ending the program at once. Every exit of the program goes through
// ExitProgram, which unwinds to the entry procedure; the entry procedure lets
// the device finish (snapshots, sound off) and returns the code from main.

struct ProgramExit {
  int code;
};

[[noreturn]] void ExitProgram(int code);
