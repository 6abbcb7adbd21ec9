// The file layer's system calls on Windows. Names go as UTF-16 through the
// wide functions, so that any name works (a Cyrillic report name, a folder
// under a Cyrillic user name); files are handles, so nothing turns CR LF into
// LF or stops at Ctrl-Z; Windows' own error numbers 2..5 are the program's.
#include <cwchar>
#include <string>
#include <windows.h>

#include "platform/files/files.h"
#include "platform/files/files_os.h"
#include "platform/files/windows/utf16.h"

namespace veld::files_os {

namespace {

HANDLE Handle(NativeFile file) { return reinterpret_cast<HANDLE>(file); }
NativeFile Native(HANDLE handle) { return reinterpret_cast<NativeFile>(handle); }

// The program's error number for Windows' last error.
int LastError() {
  switch (GetLastError()) {
    case ERROR_FILE_NOT_FOUND: return kIoFileNotFound;
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_DIRECTORY:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
    case ERROR_FILENAME_EXCED_RANGE: return kIoPathNotFound;
    case ERROR_TOO_MANY_OPEN_FILES: return kIoTooManyOpenFiles;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_WRITE_PROTECT:
    case ERROR_CURRENT_DIRECTORY:
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
    case ERROR_DIR_NOT_EMPTY: return kIoAccessDenied;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return kIoWriteError;
    case ERROR_INVALID_HANDLE: return kIoFileNotOpen;
    default: return kIoReadError;
  }
}

// Shared as on POSIX: others may read a file while it is written.
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// Opens and keeps the handle only for a file on a disk: a folder cannot be
// opened this way at all, and a device (CON, NUL, COM1) or a pipe is refused.
// `existed`: with OPEN_ALWAYS, whether the file was there already.
int OpenRegular(const std::string& path, DWORD access, DWORD disposition, NativeFile& file, bool* existed = nullptr) {
  const HANDLE handle =
      CreateFileW(Utf16FromUtf8(path).c_str(), access, kShareAll, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return LastError();
  if (existed) *existed = GetLastError() == ERROR_ALREADY_EXISTS;
  if (GetFileType(handle) != FILE_TYPE_DISK) {
    CloseHandle(handle);
    return kIoAccessDenied;
  }
  file = Native(handle);
  return kIoOk;
}

DWORD ChunkSize(std::size_t count) { return count > 0x40000000u ? 0x40000000u : static_cast<DWORD>(count); }

bool Information(const std::string& path, BY_HANDLE_FILE_INFORMATION& information) {
  // No access asked: this reads what the folder says of the file, whoever
  // has it open.
  const HANDLE handle = CreateFileW(Utf16FromUtf8(path).c_str(), 0, kShareAll, nullptr, OPEN_EXISTING,
                                    FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return false;
  const BOOL ok = GetFileInformationByHandle(handle, &information);
  CloseHandle(handle);
  return ok != 0;
}

}  // namespace

int OpenForReading(const std::string& path, NativeFile& file) {
  return OpenRegular(path, GENERIC_READ, OPEN_EXISTING, file);
}

int OpenForAppending(const std::string& path, AppendOpen how, NativeFile& file, bool& created) {
  // Read access too: the text end mark near the end is looked for and cut.
  constexpr DWORD kAccess = GENERIC_READ | GENERIC_WRITE;
  NativeFile opened = kNoFile;
  int result = kIoOk;
  switch (how) {
    case AppendOpen::NewOnly:
      created = true;
      result = OpenRegular(path, kAccess, CREATE_NEW, opened);
      break;
    case AppendOpen::ExistingOnly:
      created = false;
      result = OpenRegular(path, kAccess, OPEN_EXISTING, opened);
      break;
    case AppendOpen::CreateIfMissing: {
      // OPEN_ALWAYS makes the file unless it is there, in one step, and says which.
      bool existed = false;
      result = OpenRegular(path, kAccess, OPEN_ALWAYS, opened, &existed);
      created = result == kIoOk && !existed;
      break;
    }
  }
  if (result != kIoOk) return result;
  // The whole file, exclusively, waiting for another holder; Windows drops
  // the lock with the handle, however the program ends.
  OVERLAPPED whole{};
  if (!LockFileEx(Handle(opened), LOCKFILE_EXCLUSIVE_LOCK, 0, MAXDWORD, MAXDWORD, &whole)) {
    const int error = LastError();
    // A file system without locks: each write still lands at the end.
    if (GetLastError() != ERROR_NOT_SUPPORTED && GetLastError() != ERROR_INVALID_FUNCTION) {
      CloseHandle(Handle(opened));
      return error;
    }
  }
  file = opened;
  return kIoOk;
}

int CreateNew(const std::string& path, NativeFile& file) {
  return OpenRegular(path, GENERIC_READ | GENERIC_WRITE, CREATE_NEW, file);
}

int Close(NativeFile file) { return CloseHandle(Handle(file)) ? kIoOk : kIoWriteError; }

int Read(NativeFile file, char* buffer, std::size_t count, std::size_t& got) {
  DWORD read = 0;
  if (!ReadFile(Handle(file), buffer, ChunkSize(count), &read, nullptr)) return LastError();
  got = read;
  return kIoOk;
}

int ReadAt(NativeFile file, char* buffer, std::size_t count, std::uint64_t offset, std::size_t& got) {
  // A read at an offset moves a handle's position: it is put back.
  LARGE_INTEGER zero{}, position{};
  if (!SetFilePointerEx(Handle(file), zero, &position, FILE_CURRENT)) return LastError();
  OVERLAPPED at{};
  at.Offset = static_cast<DWORD>(offset & 0xFFFFFFFFu);
  at.OffsetHigh = static_cast<DWORD>(offset >> 32);
  DWORD read = 0;
  const BOOL ok = ReadFile(Handle(file), buffer, ChunkSize(count), &read, &at);
  const DWORD error = GetLastError();
  SetFilePointerEx(Handle(file), position, nullptr, FILE_BEGIN);
  if (!ok && error != ERROR_HANDLE_EOF) {
    SetLastError(error);
    return LastError();
  }
  got = ok ? read : 0;
  return kIoOk;
}

int Write(NativeFile file, std::string_view bytes) {
  // Every file the layer writes it writes at its end (a new file, an
  // append), so each write asks for the end of the file, as an append
  // handle does, even with another writer.
  while (!bytes.empty()) {
    OVERLAPPED at_end{};
    at_end.Offset = 0xFFFFFFFFu;
    at_end.OffsetHigh = 0xFFFFFFFFu;
    DWORD put = 0;
    if (!WriteFile(Handle(file), bytes.data(), ChunkSize(bytes.size()), &put, &at_end)) {
      const int number = LastError();
      return number == kIoReadError ? kIoWriteError : number;
    }
    if (put == 0) return kIoWriteError;
    bytes.remove_prefix(put);
  }
  return kIoOk;
}

int Size(NativeFile file, std::uint64_t& size) {
  LARGE_INTEGER length{};
  if (!GetFileSizeEx(Handle(file), &length)) return LastError();
  size = static_cast<std::uint64_t>(length.QuadPart);
  return kIoOk;
}

int Seek(NativeFile file, std::uint64_t position) {
  LARGE_INTEGER to{};
  to.QuadPart = static_cast<LONGLONG>(position);
  return SetFilePointerEx(Handle(file), to, nullptr, FILE_BEGIN) ? kIoOk : LastError();
}

int Truncate(NativeFile file, std::uint64_t size) {
  // The end of the file is set at the position: go there and come back.
  LARGE_INTEGER zero{}, position{}, end{};
  end.QuadPart = static_cast<LONGLONG>(size);
  if (!SetFilePointerEx(Handle(file), zero, &position, FILE_CURRENT) ||
      !SetFilePointerEx(Handle(file), end, nullptr, FILE_BEGIN) || !SetEndOfFile(Handle(file))) {
    return kIoWriteError;
  }
  if (position.QuadPart > end.QuadPart) position = end;
  SetFilePointerEx(Handle(file), position, nullptr, FILE_BEGIN);
  return kIoOk;
}

int Sync(NativeFile file) { return FlushFileBuffers(Handle(file)) ? kIoOk : kIoWriteError; }

int RenameReplacing(const std::string& from, const std::string& to) {
  return MoveFileExW(Utf16FromUtf8(from).c_str(), Utf16FromUtf8(to).c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)
             ? kIoOk
             : LastError();
}

int RenameNoReplace(const std::string& from, const std::string& to) {
  // Without MOVEFILE_REPLACE_EXISTING the move fails when `to` exists.
  if (MoveFileExW(Utf16FromUtf8(from).c_str(), Utf16FromUtf8(to).c_str(), MOVEFILE_WRITE_THROUGH)) return kIoOk;
  const DWORD error = GetLastError();
  if (error == ERROR_FILE_NOT_FOUND && KindOf(from) != EntryKind::Missing) return kIoPathNotFound;
  return LastError();
}

int MakeFolder(const std::string& path) {
  if (CreateDirectoryW(Utf16FromUtf8(path).c_str(), nullptr)) return kIoOk;
  if (GetLastError() == ERROR_ALREADY_EXISTS) {
    const DWORD attributes = GetFileAttributesW(Utf16FromUtf8(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) ? kIoOk : kIoAccessDenied;
  }
  return LastError();
}

bool Remove(const std::string& path) { return DeleteFileW(Utf16FromUtf8(path).c_str()) != 0; }

// NTFS keeps a folder's names in its journal, and Windows has no call that
// forces one folder to the disk: the file's own flush is what there is.
void SyncFolderOf(const std::string&) {}

EntryKind KindOf(const std::string& path) {
  const DWORD attributes = GetFileAttributesW(Utf16FromUtf8(path).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return EntryKind::Missing;
  if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) return EntryKind::Link;
  if (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) return EntryKind::Other;
  return EntryKind::RegularFile;
}

bool SameFile(const std::string& a, const std::string& b) {
  BY_HANDLE_FILE_INFORMATION first{}, second{};
  return Information(a, first) && Information(b, second) && first.dwVolumeSerialNumber == second.dwVolumeSerialNumber &&
         first.nFileIndexHigh == second.nFileIndexHigh && first.nFileIndexLow == second.nFileIndexLow;
}

std::uint64_t LinkCount(const std::string& path) {
  BY_HANDLE_FILE_INFORMATION information{};
  return Information(path, information) ? information.nNumberOfLinks : 0;
}

bool MayWrite(const std::string& path) {
  // Tried rather than read from the permissions: a file that another
  // program holds (a table open in Excel) cannot be written either.
  const HANDLE handle = CreateFileW(Utf16FromUtf8(path).c_str(), GENERIC_WRITE, kShareAll, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return false;
  CloseHandle(handle);
  return true;
}

// "c:x.doc" lands in another drive's current folder, "a:b" in a hidden
// stream of the file a.
const char* NameLeavingCharacters() { return "/\\:"; }

std::size_t MaxNameBytes() {
  // Windows counts a name's length in UTF-16 units; as many UTF-8 bytes are
  // never more units.
  DWORD longest = 0;
  if (!GetVolumeInformationW(nullptr, nullptr, 0, nullptr, &longest, nullptr, nullptr, 0) || longest == 0) return 255;
  return longest;
}

int LockWorkingFolder(const std::string& folder_path, NativeFile& lock) {
  // A folder cannot carry a lock that leaves it open to others, so the lock
  // is a named mutex of the folder's own path; it goes away with the
  // program, however that ends. Nothing is created in the folder.
  const HANDLE folder = CreateFileW(Utf16FromUtf8(folder_path).c_str(), 0, kShareAll, nullptr, OPEN_EXISTING,
                                    FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (folder == INVALID_HANDLE_VALUE) return LastError();
  wchar_t path[32768];
  const DWORD length = GetFinalPathNameByHandleW(folder, path, 32768, FILE_NAME_NORMALIZED);
  CloseHandle(folder);
  if (length == 0 || length >= 32768) return LastError();
  CharLowerBuffW(path, length);
  // FNV-1a: a short name for a long path.
  std::uint64_t hash = 14695981039346656037ull;
  for (DWORD i = 0; i < length; ++i) hash = (hash ^ path[i]) * 1099511628211ull;
  wchar_t name[64];
  std::swprintf(name, 64, L"Global\\veldoransk-%016llx", static_cast<unsigned long long>(hash));
  const HANDLE mutex = CreateMutexW(nullptr, FALSE, name);
  if (!mutex) return GetLastError() == ERROR_ACCESS_DENIED ? kIoAccessDenied : LastError();
  if (GetLastError() == ERROR_ALREADY_EXISTS) {
    CloseHandle(mutex);
    return kIoAccessDenied;
  }
  lock = Native(mutex);
  return kIoOk;
}

// Windows has no signal for a file past a size limit: a write fails.
void KeepFileSizeLimitAnError() {}

}  // namespace veld::files_os
