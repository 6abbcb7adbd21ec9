/*
 * Writes, reads, probes and clears files on top of files_os and the file layer's aside calls.
 * Writing takes two steps: WriteAside fills a file under a temporary name and hands it over as an
 * UnplacedFile, and WriteFileWhole passes that on to PlaceAside. Both readers share one chunked
 * loop, ReadUpTo.
 */
#include "platform/services/whole_files.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "platform/files/files.h"
#include "platform/files/files_os.h"

namespace veld {

int MakeDirectory(const std::string& path) { return files_os::MakeFolder(path); }

int WriteAside(const std::string& path, std::string_view bytes, UnplacedFile& aside) {
  FileHandle file;
  int result = OpenAside(path, true, file, aside);
  if (result != kIoOk) return result;
  result = files_os::Write(file.Get(), bytes);
  // Closed even after a failed write; the write's error, being the first, is the one returned.
  const int closed = CloseAside(file);
  if (result == kIoOk) result = closed;
  if (result != kIoOk) aside = UnplacedFile();
  return result;
}

int WriteFileWhole(const std::string& path, std::string_view bytes) {
  UnplacedFile aside;
  const int result = WriteAside(path, bytes, aside);
  return result != kIoOk ? result : PlaceAside(aside, path, true);
}

namespace {

bool ReadUpTo(const std::string& path, std::size_t limit, std::string& bytes) {
  files_os::NativeFile opened = files_os::kNoFile;
  if (files_os::OpenForReading(path, opened) != kIoOk) return false;
  FileHandle file(opened);
  bytes.clear();
  char chunk[64 * 1024];
  while (bytes.size() < limit) {
    std::size_t got = 0;
    // The smaller size keeps the read within the limit: for 100000 bytes the first call asks for
    // 65536 and, if that is filled, the second for 34464.
    if (files_os::Read(file.Get(), chunk, std::min(sizeof chunk, limit - bytes.size()), got) != kIoOk) return false;
    if (got == 0) break;
    bytes.append(chunk, got);
  }
  return true;
}

}  // namespace

bool ReadWholeFile(const std::string& path, std::string& bytes) { return ReadUpTo(path, std::string::npos, bytes); }

bool ReadFileHead(const std::string& path, std::size_t count, std::string& bytes) {
  return ReadUpTo(path, count, bytes);
}

int ProbeDirectory(const std::string& path) {
  // Only made and removed, never forced to the disk: nothing of the probe
  // reaches a storage that keeps the folder (the browser's).
  std::error_code error;
  UnplacedFile probe;
  FileHandle file;
  if (std::filesystem::is_directory(path, error)) return OpenAside(path + "/probe", true, file, probe);
  // Something other than a folder already holds the name, so no folder can be made there.
  if (files_os::KindOf(path) != files_os::EntryKind::Missing) return kIoAccessDenied;
  return OpenAside(path, true, file, probe);
}

int RemoveLeftoverAsides(const std::string& directory) {
  int removed = 0;
  std::error_code error;
  for (std::filesystem::directory_iterator entry(directory, error), end; !error && entry != end;
       entry.increment(error)) {
    // Compared as a path: a name in another script is never converted to
    // the system's narrow code page (which would fail on Windows).
    if (entry->path().extension() != std::filesystem::path(kAsideSuffix)) continue;
    std::error_code ignored;
    // symlink_status does not follow links, so a link with the suffix is left alone.
    if (entry->symlink_status(ignored).type() != std::filesystem::file_type::regular) continue;
    if (std::filesystem::remove(entry->path(), ignored)) ++removed;
  }
  // The added "/." makes the directory itself the folder of that path; one sync covers all the
  // removals.
  if (removed > 0) files_os::SyncFolderOf(directory + "/.");
  return removed;
}

void RemoveFile(const std::string& path) {
  if (files_os::Remove(path)) files_os::SyncFolderOf(path);
}

}  // namespace veld
