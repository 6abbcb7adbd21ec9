#include "pending_output.h"

#include <filesystem>

#include "output/data_forms.h"
#include "platform/files/files.h"
#include "utf8_path.h"

namespace veld {

namespace fs = std::filesystem;

namespace {

// Tells temporary files of exports running at once apart.
std::string UniquePart() {
  static const auto start = fs::file_time_type::clock::now().time_since_epoch().count();
  static int count = 0;
  return std::to_string(start) + "-" + std::to_string(++count);
}

}  // namespace

PendingOutput::PendingOutput(std::string path, bool replace) : path_(std::move(path)), replace_(replace) {
  std::error_code error;
  // The program's own data in place of an output is never replaced, not
  // even with --force: an export aimed at its own input would destroy it.
  const DataForm held = DataFormOfFile(path_);
  if (held != DataForm::None) {
    throw ExportError{"файл " + path_ + " содержит " + DataFormName(held) +
                      ": его нельзя заменить ни с --force, ни без; выберите другое имя"};
  }
  const fs::path target = PathFromUtf8(path_);
  if (!replace_ && fs::exists(target, error)) {
    throw ExportError{"файл " + path_ + " уже есть; выберите другое имя или добавьте --force, чтобы заменить его"};
  }
  const std::string hidden = "." + Utf8FromPath(target.filename()) + ".";
  // The program's one naming scheme for files being written.
  temporary_ = Utf8FromPath(target.parent_path() / PathFromUtf8(hidden + UniquePart() + std::string(kAsideSuffix)));
}

PendingOutput::~PendingOutput() {
  if (!committed_) files_os::Remove(temporary_);
}

void PendingOutput::Commit() {
  // On the disk before it takes the name: a power cut then leaves the old
  // file or the whole new one (the key of codes above all).
  // (Opened for writing: Windows forces only such a handle's data.)
  files_os::NativeFile file = files_os::kNoFile;
  bool created = false;
  int result = files_os::OpenForAppending(temporary_, files_os::AppendOpen::ExistingOnly, file, created);
  if (result == kIoOk) {
    result = files_os::Sync(file);
    const int closed = files_os::Close(file);
    if (result == kIoOk) result = closed;
  }
  if (result == kIoOk) {
    result = replace_ ? files_os::RenameReplacing(temporary_, path_) : files_os::RenameNoReplace(temporary_, path_);
  }
  if (result != kIoOk) {
    throw ExportError{"не удалось записать " + path_ +
                      (result == kIoAccessDenied ? ": такой файл уже есть или запись запрещена"
                                                 : ": ошибка ввода-вывода " + std::to_string(result))};
  }
  committed_ = true;
}

}  // namespace veld
