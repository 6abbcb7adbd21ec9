/*
 * Starts a tool by one of two routes and keeps the message log. RunTool prepares the console
 * streams and the arguments first and asks about the console last, since that question can also
 * let the console go.
 */
#include "tool_front.h"

#include <cstdlib>
#include <fstream>

#include "platform/services/exit.h"
#include "utf8_path.h"

namespace veld::front {

namespace {

const char* tool_name = "veldoransk";

// Nobody reads standard error without a console: a box says it.
void ShowFatal(std::string_view message) { ShowMessage(tool_name, std::string(message), MessageKind::Error); }

}  // namespace

int RunTool(int argc, char** argv, const char* name, const ToolRun& from_command_line, const ToolRun& from_explorer) {
  UseUnicodeConsole();
  const std::vector<std::string> arguments = Arguments(argc, argv);
  if (!StartedWithoutConsole()) return from_command_line(arguments);
  // Set before the hook, so a box from ShowFatal already bears this name.
  tool_name = name;
  SetFatalMessageShow(ShowFatal);
  return from_explorer(arguments);
}

void LogMessage(const std::string& title, const std::string& text) {
  const char* log = std::getenv("VELD_MESSAGE_LOG");
  // An unset and an empty variable both mean no log.
  if (!log || !*log) return;
  std::ofstream out(PathFromUtf8(log), std::ios::binary | std::ios::app);
  out << "[" << title << "]\n" << text << (text.empty() || text.back() != '\n' ? "\n" : "");
}

}  // namespace veld::front
