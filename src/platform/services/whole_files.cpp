#include "platform/services/whole_files.h"

#include <random>

#include "platform/files/files.h"
#include "platform/files/files_os.h"

namespace veld {

int MakeDirectory(const std::string& path) { return files_os::MakeFolder(path); }

int WriteTempFile(const std::string& directory, std::string_view bytes, std::string& temp_path) {
  // A fresh name: another program may write beside this one.
  static std::minstd_rand names{std::random_device{}()};
  files_os::NativeFile created = files_os::kNoFile;
  int result = kIoAccessDenied;
  for (int attempt = 0; attempt < 100 && result == kIoAccessDenied; ++attempt) {
    temp_path = directory + "/.writing-" + std::to_string(names() % 1000000000u);
    result = files_os::CreateNew(temp_path, created);
    // Only a name already taken is worth another try.
    if (result == kIoAccessDenied && files_os::KindOf(temp_path) == files_os::EntryKind::Missing) break;
  }
  if (result != kIoOk) return result;
  FileHandle file(created);
  result = files_os::Write(file.Get(), bytes);
  if (result == kIoOk) result = files_os::Sync(file.Get());
  const int closed = file.Close();
  if (result == kIoOk) result = closed;
  if (result != kIoOk) files_os::Remove(temp_path);
  return result;
}

int RenameNoReplace(const std::string& from, const std::string& to, bool* name_taken) {
  const int result = files_os::RenameNoReplace(from, to);
  if (name_taken) *name_taken = result == kIoAccessDenied && files_os::KindOf(to) != files_os::EntryKind::Missing;
  if (result == kIoOk) files_os::SyncFolderOf(to);
  return result;
}

void RemoveFile(const std::string& path) { files_os::Remove(path); }

}  // namespace veld
