#include "platform/whole_files.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "platform/files.h"
#include "platform/files_internal.h"

namespace veld {

int MakeDirectory(const std::string& path) {
  if (::mkdir(path.c_str(), 0777) == 0) return kIoOk;
  const int error = errno;
  struct stat info {};
  if (error == EEXIST && ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) return kIoOk;
  // A file in the directory's place.
  if (error == EEXIST) return kIoAccessDenied;
  return IoErrorFromErrno(error, path);
}

int WriteTempFile(const std::string& directory, std::string_view bytes, std::string& temp_path) {
  std::string name = directory + "/.writing-XXXXXX";
  std::vector<char> pattern(name.begin(), name.end());
  pattern.push_back('\0');
  const int fd = ::mkstemp(pattern.data());
  if (fd < 0) return IoErrorFromErrno(errno, name);
  temp_path = pattern.data();
  // mkstemp makes the file private; a report is as readable as any other
  // file the program writes.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  int result = ::fchmod(fd, 0666 & ~mask) == 0 ? kIoOk : IoErrorFromErrno(errno, temp_path);
  if (result == kIoOk) result = WriteAll(fd, temp_path, bytes);
  if (result == kIoOk && ::fsync(fd) != 0 && errno != EINVAL) result = kIoWriteError;
  if (::close(fd) != 0 && result == kIoOk) result = kIoWriteError;
  if (result != kIoOk) RemoveFile(temp_path);
  return result;
}

int RenameNoReplace(const std::string& from, const std::string& to, bool* name_taken) {
  if (name_taken) *name_taken = false;
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return kIoOk;
  int error = errno;
  if (error == EINVAL || error == ENOSYS || error == ENOTSUP) {
    // A file system without the no-replace rename: a hard link fails on an
    // existing name just as well.
    if (::link(from.c_str(), to.c_str()) == 0) {
      ::unlink(from.c_str());
      return kIoOk;
    }
    error = errno;
  }
  if (error == EEXIST) {
    if (name_taken) *name_taken = true;
    return kIoAccessDenied;
  }
  // The missing file is the old one only when it is gone; otherwise the new
  // name's directory is missing.
  if (error == ENOENT && ::access(from.c_str(), F_OK) != 0) return kIoFileNotFound;
  return IoErrorFromErrno(error, to);
}

void RemoveFile(const std::string& path) { ::unlink(path.c_str()); }

}  // namespace veld
