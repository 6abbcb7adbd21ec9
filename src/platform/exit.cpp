#include "platform/exit.h"

void ExitProgram(int code) { throw ProgramExit{code}; }
