#include "platform/files/files.h"

#include <cstdio>
#include <cstring>
#include <random>
#include <string>

#include "platform/pc/cp866.h"
#include "platform/services/exit.h"

namespace veld {

namespace {

// Text is read in pieces of this size.
constexpr std::size_t kPieceBytes = 64 * 1024;

// File names are CP866 like every text of the program (an operator may type
// a Cyrillic name for the report); the file system gets them as UTF-8.
std::string SystemPath(const std::string& name) { return Utf8FromCp866(name); }

const char* IoErrorText(int error_number) {
  switch (error_number) {
    case kIoFileNotFound: return "файл не найден";
    case kIoPathNotFound: return "путь не найден";
    case kIoTooManyOpenFiles: return "слишком много открытых файлов";
    case kIoAccessDenied: return "доступ запрещён";
    case kIoReadError: return "ошибка чтения";
    case kIoWriteError: return "ошибка записи";
    case kIoFileNotOpen: return "файл не открыт";
    case kIoInvalidNumber: return "неверный формат числа";
    default: return "ошибка ввода-вывода";
  }
}

[[noreturn]] void EndWithMessage(int code, const std::string& message) {
  ReportFatalMessage(message);
  ExitProgram(code);
}

void Check(int result, const TextFile& file) {
  if (result != kIoOk) FatalIoError(result, file.name);
}

// An open file is closed first; a file being written has its pending text
// written and is put in place, as a close by the program would.
void CloseIfOpen(TextFile& file) {
  if (file.mode != TextFile::Mode::Closed) TextClose(file);
}

int OpenForReading(TextFile& file) {
  CloseIfOpen(file);
  files_os::NativeFile opened = files_os::kNoFile;
  const int result = files_os::OpenForReading(SystemPath(file.name), opened);
  if (result != kIoOk) return result;
  file.handle = FileHandle(opened);
  file.piece.clear();
  file.position = 0;
  file.text_ended = false;
  file.mode = TextFile::Mode::Reading;
  return kIoOk;
}

void RequireReading(TextFile& file) {
  if (file.mode != TextFile::Mode::Reading) FatalIoError(kIoFileNotOpen, file.name);
}

void RequireWriting(TextFile& file) {
  if (file.mode != TextFile::Mode::Writing) FatalIoError(kIoFileNotOpen, file.name);
}

// Takes the next piece of the file once the one in hand is used up; false
// at the end of the text.
bool NextPiece(TextFile& file) {
  if (file.position < file.piece.size()) return true;
  file.piece.clear();
  file.position = 0;
  if (file.text_ended) return false;
  file.piece.resize(kPieceBytes);
  std::size_t got = 0;
  Check(files_os::Read(file.handle.Get(), file.piece.data(), file.piece.size(), got), file);
  file.piece.resize(got);
  // A Ctrl-Z ends the readable text; nothing after it is read.
  const std::size_t end = file.piece.find(kTextEndMark);
  if (end != std::string::npos) file.piece.resize(end);
  if (got == 0 || end != std::string::npos) file.text_ended = true;
  return !file.piece.empty();
}

void WritePending(TextFile& file) {
  // What is written in one request lands whole or not at all: after a failed
  // write (a full disk, the size limit) the file is cut back to where the
  // request began, so that svod.doc never keeps half a record. Appenders
  // hold the file's lock, so its end is where this request begins.
  const files_os::NativeFile handle = file.handle.Get();
  std::uint64_t start = 0;
  Check(files_os::Size(handle, start), file);
  const int result = files_os::Write(handle, file.pending);
  file.pending.clear();
  if (result != kIoOk) {
    files_os::Truncate(handle, start);
    FatalIoError(result, file.name);
  }
}

}  // namespace

void FatalIoError(int error_number, std::string_view file_name) {
  EndWithMessage(error_number, "Ошибка ввода-вывода " + std::to_string(error_number) + " (" +
                                   IoErrorText(error_number) + "): " + Utf8FromCp866(file_name));
}

FileHandle& FileHandle::operator=(FileHandle&& other) noexcept {
  if (this != &other) {
    Drop();
    file_ = other.Release();
  }
  return *this;
}

int FileHandle::Close() {
  if (!IsOpen()) return kIoFileNotOpen;
  return files_os::Close(Release());
}

files_os::NativeFile FileHandle::Release() {
  const files_os::NativeFile file = file_;
  file_ = files_os::kNoFile;
  return file;
}

void FileHandle::Drop() {
  if (IsOpen()) files_os::Close(Release());
}

UnplacedFile& UnplacedFile::operator=(UnplacedFile&& other) noexcept {
  if (this != &other) {
    Discard();
    path_ = std::move(other.path_);
    other.path_.clear();
  }
  return *this;
}

void UnplacedFile::Discard() {
  if (IsSet()) files_os::Remove(path_);
  path_.clear();
}

bool IsProgramWorkName(std::string_view name) {
  // Any case: the Windows file system does not tell them apart.
  std::string lower(name);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lower.find(kWorkNameMark) != std::string::npos;
}

int OpenAside(const std::string& path, bool fresh, FileHandle& file, UnplacedFile& aside) {
  static std::minstd_rand names{std::random_device{}()};
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string temporary = fresh ? path + "." + std::to_string(names() % 1000000000u) + std::string(kAsideSuffix)
                                        : path + std::string(kAsideSuffix);
    // A fixed name left by a program that was stopped while writing.
    if (!fresh) files_os::Remove(temporary);
    files_os::NativeFile created = files_os::kNoFile;
    const int result = files_os::CreateNew(temporary, created);
    if (result == kIoOk) {
      file = FileHandle(created);
      aside.Set(temporary);
      return kIoOk;
    }
    // Only a fresh name already taken is worth another try.
    if (!fresh || result != kIoAccessDenied || files_os::KindOf(temporary) == files_os::EntryKind::Missing) {
      return result;
    }
  }
  return kIoAccessDenied;
}

int CloseAside(FileHandle& file) {
  const int synced = files_os::Sync(file.Get());
  const int closed = file.Close();
  return synced != kIoOk ? kIoWriteError : closed;
}

int PlaceAside(UnplacedFile& aside, const std::string& path, bool replace, bool* name_taken) {
  const int result =
      replace ? files_os::RenameReplacing(aside.Path(), path) : files_os::RenameNoReplace(aside.Path(), path);
  if (name_taken) *name_taken = result == kIoAccessDenied && files_os::KindOf(path) != files_os::EntryKind::Missing;
  if (result != kIoOk) return result;
  aside.Placed();
  files_os::SyncFolderOf(path);
  return kIoOk;
}

void TextAssign(TextFile& file, std::string name) {
  file.handle = FileHandle();  // closed before a temporary file is removed
  file = TextFile{};
  file.name = std::move(name);
}

void TextReset(TextFile& file) { Check(OpenForReading(file), file); }

int TextProbeReset(TextFile& file) { return OpenForReading(file); }

void TextRewrite(TextFile& file) {
  CloseIfOpen(file);
  const std::string path = SystemPath(file.name);
  // Refused as the file itself would refuse being written: a folder, a
  // device, a read-only file. A link is replaced by the new file.
  switch (files_os::KindOf(path)) {
    case files_os::EntryKind::Other: FatalIoError(kIoAccessDenied, file.name);
    case files_os::EntryKind::RegularFile:
      if (!files_os::MayWrite(path)) FatalIoError(kIoAccessDenied, file.name);
      break;
    case files_os::EntryKind::Missing:
    case files_os::EntryKind::Link: break;
  }
  Check(OpenAside(path, false, file.handle, file.replacement), file);
  file.pending.clear();
  file.mode = TextFile::Mode::Writing;
}

namespace {

// Opens at the end, under the file's lock; the length there.
std::uint64_t OpenAtEnd(TextFile& file, files_os::AppendOpen how) {
  CloseIfOpen(file);
  files_os::NativeFile opened = files_os::kNoFile;
  Check(files_os::OpenForAppending(SystemPath(file.name), how, opened, file.created), file);
  file.handle = FileHandle(opened);
  file.pending.clear();
  file.mode = TextFile::Mode::Writing;
  std::uint64_t size = 0;
  Check(files_os::Size(opened, size), file);
  return size;
}

}  // namespace

std::uint64_t TextAppendRaw(TextFile& file) { return OpenAtEnd(file, files_os::AppendOpen::ExistingOnly); }

void TextCreateNew(TextFile& file) { OpenAtEnd(file, files_os::AppendOpen::NewOnly); }

std::uint64_t TextAppend(TextFile& file) {
  std::uint64_t size = OpenAtEnd(file, files_os::AppendOpen::CreateIfMissing);
  const files_os::NativeFile opened = file.handle.Get();
  // The text end mark, when it stands among the last 128 bytes, is cut off
  // with whatever follows it, so the new text replaces it.
  const std::uint64_t tail_start = size > kTextEndWindowBytes ? size - kTextEndWindowBytes : 0;
  char tail[kTextEndWindowBytes];
  std::size_t got = 0;
  Check(files_os::ReadAt(opened, tail, static_cast<std::size_t>(size - tail_start), tail_start, got), file);
  if (const void* mark = std::memchr(tail, kTextEndMark, got)) {
    size = tail_start + static_cast<std::uint64_t>(static_cast<const char*>(mark) - tail);
    if (files_os::Truncate(opened, size) != kIoOk) FatalIoError(kIoWriteError, file.name);
  }
  return size;
}

void TextClose(TextFile& file) {
  switch (file.mode) {
    case TextFile::Mode::Closed: FatalIoError(kIoFileNotOpen, file.name);
    case TextFile::Mode::Reading:
      file.mode = TextFile::Mode::Closed;
      file.piece.clear();
      file.position = 0;
      file.handle.Close();
      break;
    case TextFile::Mode::Writing: {
      WritePending(file);
      file.mode = TextFile::Mode::Closed;
      if (!file.replacement.IsSet()) {
        if (file.handle.Close() != kIoOk) FatalIoError(kIoWriteError, file.name);
        break;
      }
      // The new file reaches the disk whole before it takes the old one's
      // place, and its name reaches the disk with it.
      if (CloseAside(file.handle) != kIoOk) FatalIoError(kIoWriteError, file.name);
      Check(PlaceAside(file.replacement, SystemPath(file.name), true), file);
      break;
    }
  }
}

std::uint64_t TextSize(TextFile& file) {
  RequireWriting(file);
  std::uint64_t size = 0;
  Check(files_os::Size(file.handle.Get(), size), file);
  return size;
}

std::string_view TextMissingLineEnd(TextFile& file) {
  const std::uint64_t size = TextSize(file);
  if (size == 0) return {};
  const std::string last = TextBytesAt(file, size - 1, 1);
  return last == "\n" ? "" : last == "\r" ? "\n" : "\r\n";
}

std::string TextBytesAt(TextFile& file, std::uint64_t offset, std::size_t count) {
  RequireWriting(file);
  std::string bytes(count, '\0');
  std::size_t done = 0;
  while (done < count) {
    std::size_t got = 0;
    Check(files_os::ReadAt(file.handle.Get(), bytes.data() + done, count - done, offset + done, got), file);
    if (got == 0) break;
    done += got;
  }
  bytes.resize(done);
  return bytes;
}

TextLine TextReadLine(TextFile& file) {
  RequireReading(file);
  TextLine line;
  while (NextPiece(file)) {
    const char* begin = file.piece.data() + file.position;
    const std::size_t available = file.piece.size() - file.position;
    const char* cr = static_cast<const char*>(std::memchr(begin, '\r', available));
    const std::size_t taken = cr ? static_cast<std::size_t>(cr - begin) : available;
    if (line.size() < kTextLineCapacity) line.append(begin, std::min(taken, kTextLineCapacity - line.size()));
    file.position += taken;
    if (cr) {
      ++file.position;
      // The LF of the line end may begin the next piece.
      if (NextPiece(file) && file.piece[file.position] == '\n') ++file.position;
      break;
    }
  }
  return line;
}

int TextReadByte(TextFile& file) {
  RequireReading(file);
  if (!NextPiece(file)) return -1;
  return static_cast<unsigned char>(file.piece[file.position++]);
}

bool TextEof(TextFile& file) { return file.mode != TextFile::Mode::Reading || !NextPiece(file); }

void TextWrite(TextFile& file, std::string_view text) {
  RequireWriting(file);
  file.pending.append(text);
}

void TextWriteLine(TextFile& file, std::string_view text) {
  RequireWriting(file);
  file.pending.append(text);
  file.pending.append("\r\n");
}

void TextFlush(TextFile& file) {
  RequireWriting(file);
  WritePending(file);
  if (files_os::Sync(file.handle.Get()) != kIoOk) FatalIoError(kIoWriteError, file.name);
  if (file.created) {
    files_os::SyncFolderOf(SystemPath(file.name));
    file.created = false;
  }
}

void TextRename(TextFile& file, const std::string& new_name) {
  CloseIfOpen(file);
  const std::string to = SystemPath(new_name);
  const int result = files_os::RenameNoReplace(SystemPath(file.name), to);
  if (result != kIoOk) FatalIoError(result, result == kIoFileNotFound ? file.name : new_name);
  files_os::SyncFolderOf(to);
  file.name = new_name;
}

FileNameProblem CheckFileName(const std::string& name) {
  if (name == "." || name == ".." || name.find_first_of(files_os::NameLeavingCharacters()) != std::string::npos) {
    return FileNameProblem::NotInFolder;
  }
  if (SystemPath(name).size() > files_os::MaxNameBytes()) return FileNameProblem::TooLong;
  // The next subject's report would remove or complete it.
  if (IsProgramWorkName(name)) return FileNameProblem::ProgramWork;
  return FileNameProblem::None;
}

bool SameFile(const std::string& a, const std::string& b) { return files_os::SameFile(SystemPath(a), SystemPath(b)); }

bool ReplacingLoses(const std::string& name, const std::string& other) {
  const std::string path = SystemPath(name);
  return files_os::KindOf(path) == files_os::EntryKind::RegularFile && files_os::LinkCount(path) == 1 &&
         files_os::SameFile(path, SystemPath(other));
}

int ProbeOutput(const std::string& name, bool append) {
  const std::string path = SystemPath(name);
  const files_os::EntryKind kind = files_os::KindOf(path);
  // A link is written through when it leads to a file; one that leads
  // nowhere is the kind of name that creating refuses.
  if (kind == files_os::EntryKind::Link && !files_os::SameFile(path, path)) return kIoAccessDenied;
  if (kind == files_os::EntryKind::Other) return kIoAccessDenied;
  if (append && kind != files_os::EntryKind::Missing) {
    files_os::NativeFile opened = files_os::kNoFile;
    bool created = false;
    const int result = files_os::OpenForAppending(path, files_os::AppendOpen::ExistingOnly, opened, created);
    if (result == kIoOk) files_os::Close(opened);
    return result;
  }
  if (kind == files_os::EntryKind::RegularFile && !files_os::MayWrite(path)) return kIoAccessDenied;
  // Created, or replaced through a temporary file beside it: the folder
  // must take a new file. The probe goes away with `aside`.
  UnplacedFile aside;
  FileHandle probe;
  return OpenAside(path, true, probe, aside);
}

bool NameTaken(const std::string& name) { return files_os::KindOf(SystemPath(name)) != files_os::EntryKind::Missing; }

void BinaryAssign(BinaryFile& file, std::string name) {
  file = BinaryFile{};
  file.name = std::move(name);
}

void BinaryReset(BinaryFile& file) {
  const int result = BinaryProbeReset(file);
  if (result != kIoOk) FatalIoError(result, file.name);
}

int BinaryProbeReset(BinaryFile& file) {
  file.handle = FileHandle();
  files_os::NativeFile opened = files_os::kNoFile;
  const int result = files_os::OpenForReading(SystemPath(file.name), opened);
  if (result == kIoOk) file.handle = FileHandle(opened);
  return result;
}

void BinarySeek(BinaryFile& file, std::uint64_t position) {
  if (!file.handle.IsOpen()) FatalIoError(kIoFileNotOpen, file.name);
  const int result = files_os::Seek(file.handle.Get(), position);
  if (result != kIoOk) FatalIoError(result, file.name);
}

std::uint64_t BinaryFileSize(BinaryFile& file) {
  if (!file.handle.IsOpen()) FatalIoError(kIoFileNotOpen, file.name);
  std::uint64_t size = 0;
  const int result = files_os::Size(file.handle.Get(), size);
  if (result != kIoOk) FatalIoError(result, file.name);
  return size;
}

void BinaryRead(BinaryFile& file, std::uint8_t* buffer, std::size_t count) {
  if (!file.handle.IsOpen()) FatalIoError(kIoFileNotOpen, file.name);
  std::size_t done = 0;
  while (done < count) {
    std::size_t got = 0;
    const int result = files_os::Read(file.handle.Get(), reinterpret_cast<char*>(buffer + done), count - done, got);
    if (result != kIoOk) FatalIoError(result, file.name);
    if (got == 0) FatalIoError(kIoReadError, file.name);  // shorter than it must be
    done += got;
  }
}

void BinaryClose(BinaryFile& file) {
  if (!file.handle.IsOpen()) FatalIoError(kIoFileNotOpen, file.name);
  if (file.handle.Close() != kIoOk) FatalIoError(kIoReadError, file.name);
}

void PrepareFileLayer() { files_os::KeepFileSizeLimitAnError(); }

FileHandle LockWorkingFolder(const std::string& folder) {
  files_os::NativeFile lock = files_os::kNoFile;
  const int result = files_os::LockWorkingFolder(SystemPath(folder), lock);
  if (result == kIoAccessDenied) {
    EndWithMessage(kIoAccessDenied,
                   "В этой папке уже работает программа. Вторую копию запускать нельзя: результаты "
                   "испытуемых смешаются. Завершите первую копию или запустите программу в другой папке.");
  }
  if (result != kIoOk) FatalIoError(result, folder);
  return FileHandle(lock);
}

}  // namespace veld
