#include "tool_front.h"

#include <cstdlib>
#include <fstream>

#include "utf8_path.h"

namespace veld::front {

int RunTool(int argc, char** argv, const ToolRun& from_command_line, const ToolRun& from_explorer) {
  UseUnicodeConsole();
  const std::vector<std::string> arguments = Arguments(argc, argv);
  return StartedWithoutConsole() ? from_explorer(arguments) : from_command_line(arguments);
}

void LogMessage(const std::string& title, const std::string& text) {
  const char* log = std::getenv("VELD_MESSAGE_LOG");
  if (!log || !*log) return;
  std::ofstream out(PathFromUtf8(log), std::ios::binary | std::ios::app);
  out << "[" << title << "]\n" << text << (text.empty() || text.back() != '\n' ? "\n" : "");
}

}  // namespace veld::front
