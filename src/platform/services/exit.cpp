#include "platform/services/exit.h"

#include <cstdio>
#include <string>

#include "platform/device/device.h"

namespace veld {

void ExitProgram(int code) { throw ProgramExit{code}; }

void ExitInterrupted() { throw ProgramExit{kExitAborted, true}; }

namespace {

void Report(const std::string& message) {
  std::fprintf(stderr, "%s\n", message.c_str());
  std::fflush(stderr);
  device::ReportFatal(message);
}

}  // namespace

void ExitOutOfMemory() {
  ReportOutOfMemory();
  ExitProgram(kExitOutOfMemory);
}

int ReportOutOfMemory() {
  Report("Ошибка 203: недостаточно памяти");
  return kExitOutOfMemory;
}

int ReportInternalError(std::string_view what) {
  Report("Внутренняя ошибка программы: " + std::string(what));
  return kExitInternalError;
}

}  // namespace veld
