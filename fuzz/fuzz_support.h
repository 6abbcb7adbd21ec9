#pragma once
// What the harnesses share: a scratch directory to work in, whole-file
// reads and writes, and a failure that the fuzzer records as a crash.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace veld {

namespace fuzz {

// A wrong result is a finding like a crash: abort, so the input is kept.
[[noreturn]] inline void Fail(const std::string& what) {
  std::fprintf(stderr, "fuzz check failed: %s\n", what.c_str());
  std::fflush(stderr);
  std::abort();
}

inline void Check(bool condition, const char* what) {
  if (!condition) Fail(what);
}

// The program reads and writes its files in the current directory: work in
// a fresh directory of our own (under TMPDIR), removed when the run ends.
// The fuzzer's own paths (corpora, inputs, where crash files go) are taken
// from the directory it was started in, so they are made absolute first.
inline void EnterScratchDirectory(int* argc, char*** argv) {
  static std::vector<std::string> arguments;
  static std::vector<char*> pointers;
  const std::filesystem::path started = std::filesystem::current_path();
  const auto absolute = [&](std::string_view path) { return (started / path).lexically_normal().string(); };
  bool artifact_prefix = false;
  for (int i = 0; i < *argc; ++i) {
    std::string argument = (*argv)[i];
    if (i > 0 && !argument.empty() && argument[0] != '-' && argument[0] != '/') {
      argument = absolute(argument);
    }
    for (const std::string_view flag : {"-artifact_prefix=", "-exact_artifact_path=", "-dict="}) {
      if (argument.rfind(flag, 0) == 0 && argument.size() > flag.size() && argument[flag.size()] != '/') {
        // A prefix keeps its trailing slash, or its file-name part.
        const std::string value = argument.substr(flag.size());
        argument = std::string(flag) + (started / value).string();
      }
      if (argument.rfind("-artifact_prefix=", 0) == 0) artifact_prefix = true;
    }
    arguments.push_back(argument);
  }
  if (!artifact_prefix) arguments.push_back("-artifact_prefix=" + started.string() + "/");
  for (std::string& argument : arguments) pointers.push_back(argument.data());
  pointers.push_back(nullptr);
  *argc = static_cast<int>(arguments.size());
  *argv = pointers.data();

  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/veld-fuzz-XXXXXX";
  if (!::mkdtemp(pattern.data())) Fail("cannot make a scratch directory under " + pattern);
  static std::filesystem::path directory;
  directory = pattern;
  std::filesystem::current_path(directory);
  std::atexit([] {
    std::error_code ignored;
    std::filesystem::current_path("/", ignored);
    std::filesystem::remove_all(directory, ignored);
  });
}

inline void WriteFile(const std::string& name, std::string_view bytes) {
  std::ofstream out(name, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) Fail("cannot write " + name);
}

inline std::string ReadFile(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  if (!in) Fail("cannot read " + name);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Checks, when an input is done, that it left no file open: a program that
// ends with a file open is harmless, a harness that runs a million inputs
// runs out of descriptors.
class DescriptorGuard {
 public:
  DescriptorGuard() : first_free_(LowestFree()) {}
  ~DescriptorGuard() {
    if (LowestFree() != first_free_) Fail("the input left a file open");
  }

 private:
  static int LowestFree() {
    const int fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (fd >= 0) ::close(fd);
    return fd;
  }
  int first_free_;
};

inline std::string_view AsText(const std::uint8_t* data, std::size_t size) {
  return std::string_view(reinterpret_cast<const char*>(data), size);
}

}  // namespace fuzz

}  // namespace veld
