/*
 * Ends the program by throwing a ProgramExit with the exit code, so the stack unwinds to the place
 * that catches it. Fatal messages go to standard error first and then to the installed show
 * function, if there is one.
 */
#include "platform/services/exit.h"

#include <cstdio>
#include <string>

namespace veld {

void ExitProgram(int code) { throw ProgramExit{code}; }

void ExitInterrupted() { throw ProgramExit{kExitAborted, true}; }

namespace {

FatalMessageShow fatal_message_show = nullptr;

}  // namespace

void SetFatalMessageShow(FatalMessageShow show) { fatal_message_show = show; }

void ReportFatalMessage(std::string_view message_utf8) {
  // The view need not end in a zero byte, so its length is passed along.
  std::fprintf(stderr, "%.*s\n", static_cast<int>(message_utf8.size()), message_utf8.data());
  std::fflush(stderr);
  if (fatal_message_show) fatal_message_show(message_utf8);
}

void ExitOutOfMemory() {
  ReportOutOfMemory();
  ExitProgram(kExitOutOfMemory);
}

int ReportOutOfMemory() {
  ReportFatalMessage("Ошибка 203: недостаточно памяти");
  return kExitOutOfMemory;
}

int ReportInternalError(std::string_view what) {
  ReportFatalMessage("Внутренняя ошибка программы: " + std::string(what));
  return kExitInternalError;
}

}  // namespace veld
