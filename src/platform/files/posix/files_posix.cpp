// The file layer's system calls on Linux.
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/files/files.h"
#include "platform/files/files_os.h"
#ifdef __EMSCRIPTEN__
#include "platform/files/web/storage_sync.h"
#endif

namespace veld::files_os {

namespace {

int Fd(NativeFile file) { return static_cast<int>(file); }

// The program's error number for errno met while working on `path`.
int ErrorFromErrno(int errno_value, const std::string& path) {
  switch (errno_value) {
    case ENOENT: {
      // A missing directory on the way is "path not found".
      const auto parent = std::filesystem::path(path).parent_path();
      std::error_code ignored;
      return parent.empty() || std::filesystem::is_directory(parent, ignored) ? kIoFileNotFound : kIoPathNotFound;
    }
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP: return kIoPathNotFound;
    case EMFILE:
    case ENFILE: return kIoTooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EEXIST:
    case ENOTEMPTY:
    case EISDIR:
    case EROFS:
    case ETXTBSY:
    case EBUSY:
    case ENXIO:
    case EWOULDBLOCK: return kIoAccessDenied;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return kIoWriteError;
    case EBADF: return kIoFileNotOpen;
    default: return kIoReadError;
  }
}

// Opens without blocking and keeps the descriptor only for a regular file.
int OpenRegular(const std::string& path, int flags, NativeFile& file) {
  const int fd = ::open(path.c_str(), flags | O_CLOEXEC | O_NONBLOCK, 0666);
  if (fd < 0) return ErrorFromErrno(errno, path);
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return kIoAccessDenied;
  }
  file = fd;
  return kIoOk;
}

}  // namespace

int OpenForReading(const std::string& path, NativeFile& file) { return OpenRegular(path, O_RDONLY, file); }

int OpenForAppending(const std::string& path, AppendOpen how, NativeFile& file, bool& created) {
  // Read access too: the text end mark near the end is looked for and cut.
  constexpr int kFlags = O_RDWR | O_APPEND;
  NativeFile opened = kNoFile;
  created = how == AppendOpen::NewOnly;
  int result = OpenRegular(path, created ? kFlags | O_CREAT | O_EXCL : kFlags, opened);
  if (result == kIoFileNotFound && how == AppendOpen::CreateIfMissing) {
    // Made here unless another program made it meanwhile.
    created = true;
    result = OpenRegular(path, kFlags | O_CREAT | O_EXCL, opened);
    if (result == kIoAccessDenied && KindOf(path) != EntryKind::Missing) {
      created = false;
      result = OpenRegular(path, kFlags, opened);
    }
  }
  if (result != kIoOk) return result;
  while (::flock(Fd(opened), LOCK_EX) != 0) {
    if (errno == EINTR) continue;
    // A file system without locks: append mode alone still keeps each
    // write whole.
    if (errno == ENOLCK || errno == EOPNOTSUPP) break;
    const int error = ErrorFromErrno(errno, path);
    ::close(Fd(opened));
    return error;
  }
  file = opened;
  return kIoOk;
}

int CreateNew(const std::string& path, NativeFile& file) {
  return OpenRegular(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, file);
}

int Close(NativeFile file) { return ::close(Fd(file)) == 0 ? kIoOk : kIoWriteError; }

int Read(NativeFile file, char* buffer, std::size_t count, std::size_t& got) {
  for (;;) {
    const ssize_t n = ::read(Fd(file), buffer, count);
    if (n >= 0) {
      got = static_cast<std::size_t>(n);
      return kIoOk;
    }
    if (errno != EINTR) return ErrorFromErrno(errno, {});
  }
}

int ReadAt(NativeFile file, char* buffer, std::size_t count, std::uint64_t offset, std::size_t& got) {
  for (;;) {
    const ssize_t n = ::pread(Fd(file), buffer, count, static_cast<off_t>(offset));
    if (n >= 0) {
      got = static_cast<std::size_t>(n);
      return kIoOk;
    }
    if (errno != EINTR) return ErrorFromErrno(errno, {});
  }
}

int Write(NativeFile file, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t put = ::write(Fd(file), bytes.data(), bytes.size());
    if (put < 0) {
      if (errno == EINTR) continue;
      const int number = ErrorFromErrno(errno, {});
      return number == kIoReadError ? kIoWriteError : number;
    }
    if (put == 0) return kIoWriteError;
    bytes.remove_prefix(static_cast<std::size_t>(put));
  }
  return kIoOk;
}

int Size(NativeFile file, std::uint64_t& size) {
  struct stat info {};
  if (::fstat(Fd(file), &info) != 0) return ErrorFromErrno(errno, {});
  size = static_cast<std::uint64_t>(info.st_size);
  return kIoOk;
}

int Seek(NativeFile file, std::uint64_t position) {
  return ::lseek(Fd(file), static_cast<off_t>(position), SEEK_SET) >= 0 ? kIoOk : ErrorFromErrno(errno, {});
}

int Truncate(NativeFile file, std::uint64_t size) {
  return ::ftruncate(Fd(file), static_cast<off_t>(size)) == 0 ? kIoOk : kIoWriteError;
}

int Sync(NativeFile file) {
  // EINVAL: a file that cannot be synchronised has nothing to force.
  if (::fsync(Fd(file)) != 0 && errno != EINVAL) return kIoWriteError;
#ifdef __EMSCRIPTEN__
  // The file is safe only once the browser's storage holds it.
  if (!web_storage::KeepWorkingFolder()) return kIoWriteError;
#endif
  return kIoOk;
}

int RenameReplacing(const std::string& from, const std::string& to) {
  return ::rename(from.c_str(), to.c_str()) == 0 ? kIoOk : ErrorFromErrno(errno, to);
}

int RenameNoReplace(const std::string& from, const std::string& to) {
#ifdef __EMSCRIPTEN__
  // The browser's file system has neither the no-replace rename nor hard
  // links; its one program (the page holds the folder's lock) runs alone,
  // so nothing can appear between the look and the rename.
  if (KindOf(to) != EntryKind::Missing) return kIoAccessDenied;
  int error = ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
  if (error == 0) return kIoOk;
#else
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
#endif
  // The missing file is the old one only when it is gone; otherwise the new
  // name's directory is missing.
  if (error == ENOENT && ::access(from.c_str(), F_OK) != 0) return kIoFileNotFound;
  const int number = ErrorFromErrno(error, to);
  return number == kIoFileNotFound ? kIoPathNotFound : number;
}

int MakeFolder(const std::string& path) {
  if (::mkdir(path.c_str(), 0777) == 0) return kIoOk;
  const int error = errno;
  struct stat info {};
  if (error == EEXIST) return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) ? kIoOk : kIoAccessDenied;
  return ErrorFromErrno(error, path);
}

bool Remove(const std::string& path) { return ::unlink(path.c_str()) == 0; }

void SyncFolderOf(const std::string& path) {
#ifdef __EMSCRIPTEN__
  // A new or renamed name reaches the storage with the whole folder.
  web_storage::KeepWorkingFolder();
  (void)path;
  return;
#endif
  const std::filesystem::path parent = std::filesystem::path(path).parent_path();
  const std::filesystem::path folder = parent.empty() ? std::filesystem::path(".") : parent;
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  // Some file systems cannot synchronise a folder; the file itself is on
  // the disk already, so this is the best that can be had there.
  ::fsync(fd);
  ::close(fd);
}

EntryKind KindOf(const std::string& path) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) return EntryKind::Missing;
  if (S_ISREG(info.st_mode)) return EntryKind::RegularFile;
  if (S_ISLNK(info.st_mode)) return EntryKind::Link;
  return EntryKind::Other;
}

bool SameFile(const std::string& a, const std::string& b) {
  struct stat first {};
  struct stat second {};
  return ::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0 && first.st_dev == second.st_dev &&
         first.st_ino == second.st_ino;
}

std::uint64_t LinkCount(const std::string& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0 ? static_cast<std::uint64_t>(info.st_nlink) : 0;
}

bool MayWrite(const std::string& path) { return ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0; }

const char* NameLeavingCharacters() { return "/\\"; }

std::size_t MaxNameBytes() {
  const long limit = ::pathconf(".", _PC_NAME_MAX);
  return limit > 0 ? static_cast<std::size_t>(limit) : 255;
}

int LockWorkingFolder(const std::string& folder, NativeFile& lock) {
  // The folder itself is locked: nothing is created in it, and a read-only
  // folder can be locked as well.
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return ErrorFromErrno(errno, folder);
  while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno == EINTR) continue;
    const int error = errno;
    if (error == ENOLCK || error == EOPNOTSUPP) break;  // no locks here: nothing to tell
    ::close(fd);
    return error == EWOULDBLOCK ? kIoAccessDenied : ErrorFromErrno(error, folder);
  }
  lock = fd;
  return kIoOk;
}

void KeepFileSizeLimitAnError() { std::signal(SIGXFSZ, SIG_IGN); }

}  // namespace veld::files_os
