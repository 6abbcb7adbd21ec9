// On Linux the tools always have their terminal: arguments and output are
// UTF-8 already, and a message is printed.
#include <filesystem>
#include <iostream>
#include <unistd.h>

#include "tool_front.h"
#include "utf8_path.h"

namespace veld::front {

std::vector<std::string> Arguments(int argc, char** argv) {
  return argc > 1 ? std::vector<std::string>(argv + 1, argv + argc) : std::vector<std::string>{};
}

void UseUnicodeConsole() {}

bool StartedWithoutConsole() { return false; }

std::string ProgramFolder() {
  std::error_code error;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::string(".") : Utf8FromPath(self.parent_path());
}

void ShowMessage(const std::string& title, const std::string& text, MessageKind kind) {
  LogMessage(title, text);
  (kind == MessageKind::Information ? std::cout : std::cerr) << text << (text.ends_with('\n') ? "" : "\n");
}

bool OpenTextFile(const std::string& path) {
  LogMessage("open", path);
  std::cout << path << "\n";
  return true;
}

}  // namespace veld::front
