/*
 * Runs a program through the shell in a test's directory and collects its exit code and output,
 * and supplies the directories, files and key scripts such runs need. A replay run writes its
 * script to a file, passes that path as the last argument and hands over to the general runner.
 * Input and output travel through hidden files in the same directory, which are removed once they
 * have been read.
 */
#include "support/replay_harness.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/device/headless/headless.h"
#include "platform/pc/cp866.h"
#include "platform/pc/image_buffer.h"
#include "platform/pc/keyboard.h"

namespace veld {

namespace fs = std::filesystem;

TempDir::TempDir() {
  std::string pattern = (fs::temp_directory_path() / "veld-test-XXXXXX").string();
  // mkdtemp replaces the six X characters in place, so afterwards the pattern holds the real path.
  if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

// Uses the error_code overloads throughout, since an exception leaving a destructor would end the
// test process.
TempDir::~TempDir() {
  std::error_code ignored;
  // Tests may leave read-only entries behind; make them removable first.
  for (auto it = fs::recursive_directory_iterator(path_, ignored); it != fs::recursive_directory_iterator();
       it.increment(ignored)) {
    // A directory gets its owner rights before the iterator's next increment opens it, so its
    // contents can be reached too.
    fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
  }
  fs::remove_all(path_, ignored);
}

// The old directory is stored before the change. An owner that also holds the TempDir must declare
// it before this guard, so that the process leaves the directory before it is removed.
ScopedChdir::ScopedChdir(const fs::path& directory) : previous_(fs::current_path()) { fs::current_path(directory); }
ScopedChdir::~ScopedChdir() {
  std::error_code ignored;
  fs::current_path(previous_, ignored);
}

void WriteFile(const fs::path& path, std::string_view bytes) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!file) throw std::runtime_error("cannot write " + path.string());
}

// A file that cannot be opened yields an empty string, the same as an empty file.
std::string ReadFile(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

namespace {

// Within single quotes the shell takes everything literally except the quote itself, so each one
// closes the string, adds an escaped quote and reopens it: it's becomes 'it'\''s'.
std::string ShellQuote(const std::string& text) {
  std::string out = "'";
  for (char c : text) {
    if (c == '\'') {
      out += "'\\''";
    } else {
      out.push_back(c);
    }
  }
  return out + "'";
}

}  // namespace

// The directory should be an absolute path: the shell opens the redirected files after its cd, so
// a relative path would be resolved a second time from inside the directory.
ReplayResult RunProgram(const std::string& executable, const fs::path& directory,
                        const std::vector<std::string>& arguments, std::string_view standard_input,
                        std::string_view shell_prefix) {
  const fs::path input_path = directory / ".program-stdin";
  const fs::path out_path = directory / ".program-stdout";
  const fs::path err_path = directory / ".program-stderr";
  WriteFile(input_path, standard_input);
  // The prefix goes in unquoted, because it has to act as shell syntax.
  std::string command =
      "cd " + ShellQuote(directory.string()) + " && " + std::string(shell_prefix) + " " + ShellQuote(executable);
  for (const auto& argument : arguments) command += " " + ShellQuote(argument);
  command += " <" + ShellQuote(input_path.string()) + " >" + ShellQuote(out_path.string()) + " 2>" +
             ShellQuote(err_path.string());
  const int status = std::system(command.c_str());
  ReplayResult result;
  // -1 marks a shell that did not exit normally, which keeps it apart from real exit codes of 0 to
  // 255.
  result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  result.stdout_text = ReadFile(out_path);
  result.stderr_text = ReadFile(err_path);
  for (const auto& path : {input_path, out_path, err_path}) fs::remove(path);
  return result;
}

ReplayResult RunReplay(const fs::path& directory, std::string_view script, const std::vector<std::string>& arguments,
                       std::string_view standard_input, std::string_view shell_prefix) {
  const fs::path script_path = directory / ".replay-script";
  WriteFile(script_path, script);
  std::vector<std::string> all = arguments;
  all.push_back(script_path.string());
  ReplayResult result = RunProgram(VELD_REPLAY_EXE, directory, all, standard_input, shell_prefix);
  fs::remove(script_path);
  return result;
}

void WriteFixtureDataSet(const fs::path& directory) {
  std::string answers;
  std::string questions;
  // Nine answer lines per picture, in picture order: answer 3 of picture 2 is line (2 - 1) * 9 + 3
  // = 12. Each situation is one line followed by a line with "!".
  for (int n = 1; n <= 24; ++n) {
    for (int k = 1; k <= 9; ++k)
      answers += Cp866FromUtf8("Ответ " + std::to_string(n) + "." + std::to_string(k)) + "\r\n";
    questions += Cp866FromUtf8("Ситуация " + std::to_string(n)) + "\r\n!\r\n";
  }
  WriteFile(directory / "answer.dat", answers);
  WriteFile(directory / "question.dat", questions);
  std::string library;
  for (int p = 1; p <= 40; ++p) {
    // The number stands in columns 3 and 4.
    library += "! " + std::to_string(p) + "\r\n";
    library += Cp866FromUtf8("Абзац " + std::to_string(p)) + "\r\n";
  }
  // The last header has no paragraph under it.
  library += "! 99\r\n";
  WriteFile(directory / "interpre.doc", library);
  WriteFile(directory / "veldmus.dat", "");
  // A 40 x 20 picture: a blue frame on the background with a red centre.
  IndexedImage image{40, 20, std::vector<std::uint8_t>(40 * 20, 0)};
  for (int y = 0; y < 20; ++y) {
    for (int x = 0; x < 40; ++x) {
      if (x == 0 || y == 0 || x == 39 || y == 19) image.pixels[y * 40 + x] = 1;
      // The 10 x 10 centre leaves 15 columns on either side and 5 rows above and below, so it
      // never overwrites the frame.
      if (x >= 15 && x < 25 && y >= 5 && y < 15) image.pixels[y * 40 + x] = 4;
    }
  }
  const auto bytes = EncodeImageBuffer(image);
  for (int n = 1; n <= 24; ++n) {
    WriteFile(directory / ("pic" + std::to_string(n) + ".img"),
              std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  }
}

std::string ScriptToFirstItem(const std::vector<std::string>& answers) {
  // Title: any key ends the sparkles. Instructions: Enter confirms "ДА".
  std::string script = "key Space\nkey Enter\n";
  // An empty answer is confirmed with Enter alone: "1980" followed by "" gives type 1980, key
  // Enter, key Enter.
  for (const auto& answer : answers) script += (answer.empty() ? "" : "type " + answer + "\n") + "key Enter\n";
  return script;
}

}  // namespace veld
