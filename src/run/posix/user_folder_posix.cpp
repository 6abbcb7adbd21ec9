/*
 * Moves the program into a folder under the user's documents when the current folder lacks
 * question.dat and the installed data has it. WorkInUserFolderIfNeeded finds the documents folder
 * from the text of user-dirs.dirs, has StageShippedFiles copy in what is missing, and only then
 * changes the current folder. Files already there are kept, with a note when their bytes differ. A
 * file system error thrown on the way is printed, and the program stays where it started.
 */
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <sstream>
#include <system_error>
#include <unistd.h>

#include "run/user_folder.h"

namespace veld {

namespace fs = std::filesystem;

namespace {

constexpr const char* kMarkerFile = "question.dat";

std::string ReadWholeFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool SameBytes(const fs::path& a, const fs::path& b) {
  std::error_code error;
  // Files of different size are told apart without reading them; a size that cannot be had counts
  // as a difference.
  if (fs::file_size(a, error) != fs::file_size(b, error) || error) return false;
  return ReadWholeFile(a) == ReadWholeFile(b);
}

// Reads errno itself, so a caller that cleans up first must put the failed call's value back.
[[noreturn]] void ThrowErrno(const std::string& what, const fs::path& path) {
  throw fs::filesystem_error(what, path, std::error_code(errno, std::generic_category()));
}

// One file written whole under a temporary name, forced to disk and linked
// to its name, which fails when the name is taken: staging never replaces.
void StageOneFile(const fs::path& source, const fs::path& target) {
  const std::string bytes = ReadWholeFile(source);
  // Made in the target's own folder, because a hard link cannot cross file systems.
  std::string temp_name = (target.parent_path() / ".staging-XXXXXX").string();
  const int fd = mkstemp(temp_name.data());
  if (fd < 0) ThrowErrno("cannot create a file in", target.parent_path());
  std::size_t written = 0;
  while (written < bytes.size()) {
    const ssize_t n = write(fd, bytes.data() + written, bytes.size() - written);
    if (n < 0) {
      if (errno == EINTR) continue;
      const int saved = errno;
      close(fd);
      unlink(temp_name.c_str());
      errno = saved;
      ThrowErrno("cannot write", target);
    }
    // One write may take fewer bytes than asked; the loop goes on from where it stopped.
    written += static_cast<std::size_t>(n);
  }
  const bool synced = fsync(fd) == 0;
  close(fd);
  // EEXIST counts as success: the name was taken after the caller looked, and the file that took
  // it stays.
  if (!synced || (link(temp_name.c_str(), target.c_str()) != 0 && errno != EEXIST)) {
    const int saved = errno;
    unlink(temp_name.c_str());
    errno = saved;
    ThrowErrno("cannot write", target);
  }
  // The bytes now have two names, or the target was taken; either way the temporary name goes.
  unlink(temp_name.c_str());
}

}  // namespace

fs::path DocumentsFolder(const std::string& home, const std::string& user_dirs_text) {
  // The file's own form: XDG_DOCUMENTS_DIR="$HOME/…" or an absolute path.
  std::istringstream lines(user_dirs_text);
  std::string line;
  constexpr std::string_view kKey = "XDG_DOCUMENTS_DIR=\"";
  while (std::getline(lines, line)) {
    // The key must start the line, so a commented-out entry is passed over.
    if (line.rfind(kKey, 0) != 0) continue;
    const std::size_t end = line.find('"', kKey.size());
    if (end == std::string::npos) continue;
    std::string value = line.substr(kKey.size(), end - kKey.size());
    if (value.rfind("$HOME", 0) == 0) {
      // With home /home/user, "$HOME/Documents/" becomes /home/user/Documents/, and the loop below
      // drops the last slash.
      value = home + value.substr(5);
    } else if (value.empty() || value[0] != '/') {
      continue;
    }
    while (value.size() > 1 && value.back() == '/') value.pop_back();
    const fs::path folder = fs::path(value).lexically_normal();
    if (folder.empty() || folder == "/") continue;
    return folder;
  }
  return fs::path(home);
}

std::vector<std::string> StageShippedFiles(const fs::path& shipped, const fs::path& folder) {
  fs::create_directories(folder);
  std::vector<std::string> notes;
  std::vector<fs::path> sources;
  for (const fs::directory_entry& entry : fs::directory_iterator(shipped)) {
    if (entry.is_regular_file()) sources.push_back(entry.path());
  }
  // Directory order is unspecified; sorting gives the copies and notes a fixed order.
  std::sort(sources.begin(), sources.end());
  for (const fs::path& source : sources) {
    const fs::path target = folder / source.filename();
    std::error_code error;
    // The link itself is looked at, not its target, so even a dangling link counts as a taken
    // name.
    if (!fs::exists(fs::symlink_status(target, error))) {
      StageOneFile(source, target);
    } else if (!SameBytes(source, target)) {
      notes.push_back(target.string() + " differs from the shipped file; kept as it is.");
    }
  }
  return notes;
}

void WorkInUserFolderIfNeeded(const fs::path& installed_data_dir) {
  std::error_code error;
  if (installed_data_dir.empty() || fs::exists(kMarkerFile, error)) return;
  if (!fs::exists(installed_data_dir / kMarkerFile, error)) return;
  const char* home = std::getenv("HOME");
  if (home == nullptr || *home == '\0') return;
  const char* config_home = std::getenv("XDG_CONFIG_HOME");
  const fs::path config =
      (config_home != nullptr && *config_home == '/') ? fs::path(config_home) : fs::path(home) / ".config";
  // A missing user-dirs.dirs reads as empty text, which makes the home folder the base.
  const fs::path folder = DocumentsFolder(home, ReadWholeFile(config / "user-dirs.dirs")) / kUserFolderName;
  try {
    for (const std::string& note : StageShippedFiles(installed_data_dir, folder)) {
      std::fprintf(stderr, "%s\n", note.c_str());
    }
    fs::current_path(folder);
  } catch (const fs::filesystem_error& failure) {
    std::fprintf(stderr, "veldoransk: %s\n", failure.what());
  }
}

}  // namespace veld
