#pragma once

namespace veld {

// The program's exit codes. The fatal I/O check ends with the error's own
// number (IoErrorNumber in files.h: 2..5, 100..106), which is an exit code too.
enum ExitCode : int {
  kExitNormal = 0,             // normal end, or "НЕТ"/Esc in the continue box
  kExitAborted = 1,            // no graphics display or font, Esc in an answer menu, the window closed
  kExitScriptEnded = 120,      // replay: the program waits for a key and the script has ended
  kExitMalformedScript = 121,  // replay: the script or the command line cannot be read
  kExitOutOfMemory = 203,
  kExitInternalError = 255,  // an error the program has no name for (reported as such)
};

}  // namespace veld
