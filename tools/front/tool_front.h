#pragma once
// The tools' front door to the system they run on: their arguments, their
// console, and the way they speak to a person who started them without one
// (a double click or a drop in Explorer). Everything that differs between
// Windows and Linux for the tools is behind these few functions
// (tool_front_windows.cpp, tool_front_posix.cpp); the tools themselves only
// see UTF-8.
#include <functional>
#include <string>
#include <vector>

namespace veld::front {

using ToolRun = std::function<int(const std::vector<std::string>& arguments)>;

// A tool's main(): Unicode on the console, the arguments as UTF-8, then
// `from_explorer` when started without a console (a fatal I/O error then
// shown in a box titled `name` too), else `from_command_line`. Returns the
// exit code.
int RunTool(int argc, char** argv, const char* name, const ToolRun& from_command_line, const ToolRun& from_explorer);

// The arguments after the program's name, as UTF-8: on Windows from the
// wide command line, so Cyrillic names from Explorer arrive whole.
std::vector<std::string> Arguments(int argc, char** argv);

// Makes std::cout and std::cerr show their UTF-8 text on a console whatever
// its code page; redirected, they write the UTF-8 bytes unchanged.
void UseUnicodeConsole();

// True when nobody can read a console: started by a double click or a drop
// (alone on a console made for it, output not redirected) or with no
// console at all. Such a start also lets the console window go.
bool StartedWithoutConsole();

// The folder the running program lies in, as UTF-8.
std::string ProgramFolder();

enum class MessageKind { Information, Warning, Error };

// Shows `text` in a window that stays until closed. When the environment
// variable VELD_MESSAGE_LOG names a file, the text is also appended there
// (for tests, which cannot read a window).
void ShowMessage(const std::string& title, const std::string& text, MessageKind kind);

// Opens a text file for reading (Notepad on Windows) in a window of its own
// that stays after the tool ends; logged like a message. False when no such
// window could be opened.
bool OpenTextFile(const std::string& path);

// Appends a message to the log VELD_MESSAGE_LOG names, if any.
void LogMessage(const std::string& title, const std::string& text);

}  // namespace veld::front
