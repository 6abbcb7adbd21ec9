/*
 * Carries text and binary file variables over POSIX descriptors. A text file opened for reading is
 * loaded whole into memory and its descriptor closed at once, so reading lines afterwards only
 * moves a position. A text file opened for writing keeps its descriptor, while new text gathers in
 * memory until a flush or close sends it out as one request. Failures become small error numbers,
 * which the probing calls return and the other operations pass to FatalIoError, ending in a
 * ProgramExit throw. A variable must be given its name before it is opened.
 */
#include "platform/files.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/cp866.h"
#include "platform/device/device.h"
#include "platform/exit.h"
#include "platform/files_internal.h"
#include "platform/whole_files.h"

namespace veld {

namespace {

constexpr char kTextEnd = 0x1A;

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

// Reads the whole file behind fd; returns 0 or the error number.
int ReadAll(int fd, const std::string& path, std::string& out) {
  // Bytes are gathered until read returns 0, so no file size is needed beforehand. A failure
  // midway leaves the part already read in out, and the caller must not use it.
  out.clear();
  char buffer[65536];
  for (;;) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0) {
      if (errno == EINTR) continue;
      // Opening a directory read-only succeeds on POSIX systems; it is this first read that fails,
      // with EISDIR.
      return errno == EISDIR ? kIoAccessDenied : IoErrorFromErrno(errno, path);
    }
    if (got == 0) return kIoOk;
    out.append(buffer, static_cast<std::size_t>(got));
  }
}

int OpenForReading(TextFile& file) {
  // Pending text has to reach the file before it is opened again. A variable in Reading mode holds
  // no descriptor, so setting its mode to Closed is enough, and a failed open then leaves it
  // closed.
  if (file.mode == TextFile::Mode::Writing) TextClose(file);
  file.mode = TextFile::Mode::Closed;
  const std::string path = SystemPath(file.name);
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return IoErrorFromErrno(errno, path);
  std::string bytes;
  const int result = ReadAll(fd, path, bytes);
  ::close(fd);
  if (result != kIoOk) return result;
  // A Ctrl-Z ends the readable text.
  const std::size_t end = bytes.find(kTextEnd);
  if (end != std::string::npos) bytes.resize(end);
  file.text = std::move(bytes);
  file.position = 0;
  file.mode = TextFile::Mode::Reading;
  return kIoOk;
}

void OpenForWriting(TextFile& file, int flags) {
  if (file.mode != TextFile::Mode::Closed) TextClose(file);
  const std::string path = SystemPath(file.name);
  const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC | flags, 0666);
  // The flags decide which failures end here: with O_EXCL a name already taken gives EEXIST, which
  // is reported as error 5.
  if (fd < 0) FatalIoError(IoErrorFromErrno(errno, path), file.name);
  file.fd = fd;
  file.pending.clear();
  file.mode = TextFile::Mode::Writing;
}

void OpenAtEnd(TextFile& file, bool cut_at_text_end);

void RequireWriting(TextFile& file) {
  if (file.mode != TextFile::Mode::Writing) FatalIoError(kIoFileNotOpen, file.name);
}

void WritePending(TextFile& file) {
  // What is written in one request lands whole or not at all: after a failed
  // write (a full disk) the file is cut back to where the request began, so
  // that svod.doc never keeps half a record.
  const off_t start = ::lseek(file.fd, 0, SEEK_CUR);
  const int result = WriteAll(file.fd, SystemPath(file.name), file.pending);
  // Emptied before the result is looked at, so a failed request is not kept for a later flush or
  // close to repeat.
  file.pending.clear();
  if (result != kIoOk) {
    // Truncating does not move the offset, so it is set back as well. If a request began at byte
    // 500 and 200 of its 300 bytes were written, both length and offset return to 500.
    if (start >= 0 && ::ftruncate(file.fd, start) == 0) ::lseek(file.fd, start, SEEK_SET);
    FatalIoError(result, file.name);
  }
}

}  // namespace

// A single write may take fewer bytes than asked, so the view shrinks by what was taken until it
// is empty. Empty input makes no system call and succeeds.
int WriteAll(int fd, const std::string& path, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t put = ::write(fd, bytes.data(), bytes.size());
    if (put < 0) {
      if (errno == EINTR) continue;
      const int number = IoErrorFromErrno(errno, path);
      // The errno table falls back to a read error, which would mislead here: EIO becomes 100
      // there and 101 on return.
      return number == kIoReadError ? kIoWriteError : number;
    }
    bytes.remove_prefix(static_cast<std::size_t>(put));
  }
  return kIoOk;
}

void FatalIoError(int error_number, std::string_view file_name) {
  const std::string message = "Ошибка ввода-вывода " + std::to_string(error_number) + " (" + IoErrorText(error_number) +
                              "): " + Utf8FromCp866(file_name);
  std::fprintf(stderr, "%s\n", message.c_str());
  std::fflush(stderr);
  device::ReportFatal(message);
  // This throws, so code after a FatalIoError call does not run, and callers need no return of
  // their own.
  ExitProgram(error_number);
}

int IoErrorFromErrno(int errno_value, const std::string& path) {
  switch (errno_value) {
    case ENOENT: {
      // A missing directory on the way is "path not found".
      const auto parent = std::filesystem::path(path).parent_path();
      std::error_code ignored;
      // For "a/b.txt" the result is 3 when "a" is no directory and 2 when it is. A bare "b.txt"
      // has an empty parent, meaning the current directory, and gives 2.
      return parent.empty() || std::filesystem::is_directory(parent, ignored) ? kIoFileNotFound : kIoPathNotFound;
    }
    case ENOTDIR:
    case ENAMETOOLONG: return kIoPathNotFound;
    case EMFILE:
    case ENFILE: return kIoTooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EEXIST:
    case EISDIR:
    case EROFS:
    case ETXTBSY:
    case EBUSY: return kIoAccessDenied;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return kIoWriteError;
    case EBADF: return kIoFileNotOpen;
    default: return kIoReadError;
  }
}

void TextAssign(TextFile& file, std::string name) {
  // Every field returns to its default, so the variable starts closed, with no descriptor, text or
  // pending bytes.
  file = TextFile{};
  file.name = std::move(name);
}

void TextReset(TextFile& file) {
  const int result = OpenForReading(file);
  if (result != kIoOk) FatalIoError(result, file.name);
}

int TextProbeReset(TextFile& file) { return OpenForReading(file); }

void TextRewrite(TextFile& file) { OpenForWriting(file, O_CREAT | O_TRUNC); }

void TextCreateNew(TextFile& file) { OpenForWriting(file, O_CREAT | O_EXCL); }

void TextAppend(TextFile& file) { OpenAtEnd(file, true); }

void TextAppendRaw(TextFile& file) { OpenAtEnd(file, false); }

namespace {

void OpenAtEnd(TextFile& file, bool cut_at_text_end) {
  if (file.mode != TextFile::Mode::Closed) TextClose(file);
  const std::string path = SystemPath(file.name);
  // Reading is needed as well as writing, because the tail is searched for the mark. Without
  // O_CREAT a missing file is an error rather than a new file.
  const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0) FatalIoError(IoErrorFromErrno(errno, path), file.name);
  struct stat info {};
  if (::fstat(fd, &info) != 0) FatalIoError(IoErrorFromErrno(errno, path), file.name);
  // The text end mark, when it stands among the last 128 bytes, is cut off
  // with whatever follows it, so the new text replaces it.
  const off_t tail_start = !cut_at_text_end ? info.st_size : info.st_size > 128 ? info.st_size - 128 : 0;
  char tail[128];
  const ssize_t got = ::pread(fd, tail, static_cast<std::size_t>(info.st_size - tail_start), tail_start);
  if (got < 0) FatalIoError(IoErrorFromErrno(errno, path), file.name);
  for (ssize_t i = 0; i < got; ++i) {
    if (tail[i] == kTextEnd) {
      // The index counts from tail_start: a mark at tail[100] with tail_start 872 leaves 972
      // bytes. The search stops there, as later marks go with the cut.
      if (::ftruncate(fd, tail_start + i) != 0) FatalIoError(IoErrorFromErrno(errno, path), file.name);
      break;
    }
  }
  // pread leaves the offset untouched at 0, so without this seek new text would overwrite the
  // beginning.
  if (::lseek(fd, 0, SEEK_END) < 0) FatalIoError(IoErrorFromErrno(errno, path), file.name);
  file.fd = fd;
  file.pending.clear();
  file.mode = TextFile::Mode::Writing;
}

}  // namespace

void TextClose(TextFile& file) {
  switch (file.mode) {
    // Closing twice is a fatal error, so callers that are unsure test the mode first. The call
    // does not return, hence no break.
    case TextFile::Mode::Closed: FatalIoError(kIoFileNotOpen, file.name);
    case TextFile::Mode::Reading:
      file.text.clear();
      file.position = 0;
      break;
    case TextFile::Mode::Writing: {
      // Must come first, while the descriptor is still in the variable. The variable is then
      // marked closed before close is called, so a failing close cannot lead to a second one on
      // the same descriptor.
      WritePending(file);
      const int fd = file.fd;
      file.fd = -1;
      file.mode = TextFile::Mode::Closed;
      if (::close(fd) != 0) FatalIoError(kIoWriteError, file.name);
      break;
    }
  }
  file.mode = TextFile::Mode::Closed;
}

TextLine TextReadLine(TextFile& file) {
  if (file.mode != TextFile::Mode::Reading) FatalIoError(kIoFileNotOpen, file.name);
  const std::string& text = file.text;
  // Only a CR ends a line; a lone LF stays in it as an ordinary byte. From "AB\r\nCD" the first
  // call returns "AB" and leaves the position at 4, the second returns "CD" and leaves it at 6,
  // the end.
  std::size_t end = text.find('\r', file.position);
  if (end == std::string::npos) end = text.size();
  TextLine line = text.substr(file.position, std::min(end - file.position, kTextLineCapacity));
  // Moves past the whole line, even if only its first kTextLineCapacity bytes were returned, so
  // the remainder does not appear as another line.
  file.position = end;
  if (file.position < text.size()) {
    ++file.position;  // the CR
    if (file.position < text.size() && text[file.position] == '\n') ++file.position;
  }
  return line;
}

// A file not open for reading counts as ended, so a loop testing this stops instead of reaching
// the fatal check in TextReadLine.
bool TextEof(const TextFile& file) { return file.mode != TextFile::Mode::Reading || file.position >= file.text.size(); }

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
  // fsync gives EINVAL for descriptors that cannot be synchronised, such as a pipe; that alone is
  // tolerated.
  if (::fsync(file.fd) != 0 && errno != EINVAL) FatalIoError(kIoWriteError, file.name);
}

void TextRename(TextFile& file, const std::string& new_name) {
  if (file.mode != TextFile::Mode::Closed) TextClose(file);
  // Never replace an existing file, not even one that appears meanwhile.
  const int number = RenameNoReplace(SystemPath(file.name), SystemPath(new_name));
  // The message names the file at fault: the old name when the source is missing, otherwise the
  // new one. The variable takes the new name only after success.
  if (number != kIoOk) FatalIoError(number, number == kIoFileNotFound ? file.name : new_name);
  file.name = new_name;
}

void BinaryAssign(BinaryFile& file, std::string name) {
  file = BinaryFile{};
  file.name = std::move(name);
}

void BinaryReset(BinaryFile& file) {
  const int result = BinaryProbeReset(file);
  if (result != kIoOk) FatalIoError(result, file.name);
}

int BinaryProbeReset(BinaryFile& file) {
  // There is no mode here: a descriptor of 0 or more means open. An open file is closed first, so
  // a repeated reset starts again at byte 0.
  if (file.fd >= 0) BinaryClose(file);
  const std::string path = SystemPath(file.name);
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return IoErrorFromErrno(errno, path);
  struct stat info {};
  // A directory would open without complaint and fail only at the first read, so it is refused now
  // and the variable stays closed.
  if (::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
    ::close(fd);
    return kIoAccessDenied;
  }
  file.fd = fd;
  return kIoOk;
}

void BinarySeek(BinaryFile& file, std::uint64_t position) {
  if (file.fd < 0) FatalIoError(kIoFileNotOpen, file.name);
  // lseek accepts a position beyond the end; the mistake would show only in the next BinaryRead,
  // as error 100.
  if (::lseek(file.fd, static_cast<off_t>(position), SEEK_SET) < 0) {
    FatalIoError(IoErrorFromErrno(errno, SystemPath(file.name)), file.name);
  }
}

std::uint64_t BinaryFileSize(BinaryFile& file) {
  if (file.fd < 0) FatalIoError(kIoFileNotOpen, file.name);
  struct stat info {};
  if (::fstat(file.fd, &info) != 0) FatalIoError(IoErrorFromErrno(errno, SystemPath(file.name)), file.name);
  return static_cast<std::uint64_t>(info.st_size);
}

void BinaryRead(BinaryFile& file, std::uint8_t* buffer, std::size_t count) {
  if (file.fd < 0) FatalIoError(kIoFileNotOpen, file.name);
  std::size_t done = 0;
  // read may deliver less than asked, so each round continues behind the bytes already stored.
  // With count 10 and 6 bytes received, the next round asks for 4 at buffer + 6. A count of 0
  // reads nothing.
  while (done < count) {
    const ssize_t got = ::read(file.fd, buffer + done, count - done);
    if (got < 0) {
      if (errno == EINTR) continue;
      FatalIoError(IoErrorFromErrno(errno, SystemPath(file.name)), file.name);
    }
    if (got == 0) FatalIoError(kIoReadError, file.name);  // shorter than it must be
    done += static_cast<std::size_t>(got);
  }
}

void BinaryClose(BinaryFile& file) {
  if (file.fd < 0) FatalIoError(kIoFileNotOpen, file.name);
  const int fd = file.fd;
  // Cleared before closing, so the variable counts as closed even when close reports an error.
  file.fd = -1;
  if (::close(fd) != 0) FatalIoError(kIoReadError, file.name);
}

}  // namespace veld
