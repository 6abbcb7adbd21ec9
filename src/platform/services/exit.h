#pragma once
#include <string_view>

#include "platform/services/exit_code.h"

namespace veld {

// Ending the program at once. Every exit of the program goes through
// ExitProgram, which unwinds to the entry procedure; the entry procedure lets
// the device finish (snapshots, sound off) and returns the code from main.

struct ProgramExit {
  int code;
  // The test was broken off (Esc in an answer menu, the window closed): what
  // the subject under way gave so far is still recorded on the way out.
  bool interrupted = false;
};

[[noreturn]] void ExitProgram(int code);
// The test is broken off: exit code 1.
[[noreturn]] void ExitInterrupted();

// Memory for a picture or a saved screen area cannot be had: the report on
// standard error (and the device's message box), then kExitOutOfMemory.
[[noreturn]] void ExitOutOfMemory();

// For the entry procedure, which catches what nothing else did: the report
// of exhausted memory, or of an error the program has no name for (on
// standard error and in the device's message box); each returns its exit code.
int ReportOutOfMemory();
int ReportInternalError(std::string_view what);

// A fatal error's message goes to standard error and, when the program has
// installed one, to the operator's screen (the window program's message box).
// The file layer and the services report through it, so that they call no
// device themselves and the command-line tools link none.
using FatalMessageShow = void (*)(std::string_view message_utf8);
void SetFatalMessageShow(FatalMessageShow show);
void ReportFatalMessage(std::string_view message_utf8);

}  // namespace veld
