/*
 * Ends the program by throwing ProgramExit; lack of memory is reported to standard error and the
 * device first.
 */
#include "platform/exit.h"

#include <cstdio>

#include "platform/device/device.h"

void ExitProgram(int code) { throw ProgramExit{code}; }

void ExitOutOfMemory() {
  const char* message = "Ошибка 203: недостаточно памяти";
  std::fprintf(stderr, "%s\n", message);
  std::fflush(stderr);
  device::ReportFatal(message);
  ExitProgram(kOutOfMemoryExit);
}
