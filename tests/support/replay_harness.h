#pragma once
// Test helpers: temporary working directories, files, and whole-program runs
// through veldoransk-replay.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "support/fresh_platform.h"

namespace veld {

// A fresh directory under the system's temporary folder, removed afterwards.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

// Makes `directory` the working directory for the lifetime of the guard.
class ScopedChdir {
 public:
  explicit ScopedChdir(const std::filesystem::path& directory);
  ~ScopedChdir();

 private:
  std::filesystem::path previous_;
};

void WriteFile(const std::filesystem::path& path, std::string_view bytes);
std::string ReadFile(const std::filesystem::path& path);

struct ReplayResult {
  int exit_code = -1;
  std::string stdout_text;
  std::string stderr_text;
};

// Runs `executable` in `directory` with the arguments and standard input.
// `shell_prefix` goes before the program in its shell command line: limits
// such as "ulimit -f 1;" or a time limit such as "timeout 20".
ReplayResult RunProgram(const std::string& executable, const std::filesystem::path& directory,
                        const std::vector<std::string>& arguments = {}, std::string_view standard_input = {},
                        std::string_view shell_prefix = {});

// Runs veldoransk-replay in `directory` on `script` (written to a file there),
// with extra command-line arguments, the given standard input and prefix.
ReplayResult RunReplay(const std::filesystem::path& directory, std::string_view script,
                       const std::vector<std::string>& arguments = {}, std::string_view standard_input = {},
                       std::string_view shell_prefix = {});

// A small complete data set in CP866: answer.dat, question.dat, interpre.doc,
// an empty veldmus.dat and 24 small pictures. Picture n's answers read
// "Ответ <n>.<k>" and its one situation line "Ситуация <n>".
void WriteFixtureDataSet(const std::filesystem::path& directory);

// The replay script keys that take a subject from the title through the
// instructions and the questionnaire (five answers) to the first item.
std::string ScriptToFirstItem(const std::vector<std::string>& answers = {"Иванов И.И.", "1980", "выс", "м",
                                                                         "22/12/26"});

}  // namespace veld
