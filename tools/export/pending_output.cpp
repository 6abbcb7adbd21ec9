#include "pending_output.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <stdio.h>
#include <unistd.h>

#include "output/data_forms.h"
#include "platform/files/files.h"

namespace veld {

namespace fs = std::filesystem;

PendingOutput::PendingOutput(std::string path, bool replace) : path_(std::move(path)), replace_(replace) {
  std::error_code error;
  // The program's own data in place of an output is never replaced, not
  // even with --force: an export aimed at its own input would destroy it.
  const DataForm held = DataFormOfFile(path_);
  if (held != DataForm::None) {
    throw ExportError{"файл " + path_ + " содержит " + DataFormName(held) +
                      ": его нельзя заменить ни с --force, ни без; выберите другое имя"};
  }
  if (!replace_ && fs::exists(path_, error)) {
    throw ExportError{"файл " + path_ + " уже есть; выберите другое имя или добавьте --force, чтобы заменить его"};
  }
  const fs::path target(path_);
  const std::string hidden = std::string(".").append(target.filename().string()).append(".");
  // The program's one naming scheme for files being written.
  temporary_ = (target.parent_path() / (hidden + std::to_string(::getpid()) + std::string(kAsideSuffix))).string();
}

PendingOutput::~PendingOutput() {
  if (!committed_) ::unlink(temporary_.c_str());
}

void PendingOutput::Commit() {
  // On the disk before it takes the name: a power cut then leaves the old
  // file or the whole new one (the key of codes above all).
  const int fd = ::open(temporary_.c_str(), O_RDONLY);
  if (fd < 0 || ::fsync(fd) != 0) {
    const int error = errno;
    if (fd >= 0) ::close(fd);
    throw ExportError{"не удалось записать " + path_ + ": " + std::strerror(error)};
  }
  ::close(fd);
  const int result = replace_ ? ::rename(temporary_.c_str(), path_.c_str())
                              : ::renameat2(AT_FDCWD, temporary_.c_str(), AT_FDCWD, path_.c_str(), RENAME_NOREPLACE);
  if (result != 0) {
    throw ExportError{"не удалось записать " + path_ + ": " + std::strerror(errno)};
  }
  committed_ = true;
}

}  // namespace veld
