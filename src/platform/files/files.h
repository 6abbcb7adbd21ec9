#pragma once
// The file layer: text files read and written line by line (CP866, CR LF),
// binary reads, and the fatal I/O check. Every operation below ends the
// program through the fatal I/O check when it fails, except TextProbeReset,
// which reports the error instead.
//
// Only regular files are opened: a folder, a FIFO or a device in place of a
// file is refused with access denied. Text is read piece by piece as lines
// are taken, so a file of any size needs no more memory than a line.
#include <cstdint>
#include <string>
#include <string_view>

#include "model/text_line.h"
#include "platform/files/files_os.h"

namespace veld {

// Error numbers of the fatal I/O check; the number is also the exit code.
enum IoErrorNumber : int {
  kIoOk = 0,
  kIoFileNotFound = 2,
  kIoPathNotFound = 3,
  kIoTooManyOpenFiles = 4,
  kIoAccessDenied = 5,  // also a rename onto an existing name, a file that is not a regular file
  kIoReadError = 100,   // also a file shorter than it must be
  kIoWriteError = 101,  // also a full disk
  kIoFileNotOpen = 103,
  kIoInvalidNumber = 106,
};

// The text end mark (Ctrl-Z): reading stops at it, and opening for appending
// cuts the file at the first one among its last kTextEndWindowBytes bytes.
constexpr char kTextEndMark = 0x1A;
constexpr std::size_t kTextEndWindowBytes = 128;

// Ends the program at once with a Russian message naming the error number
// and the file; the number is the exit code.
[[noreturn]] void FatalIoError(int error_number, std::string_view file_name);

// An open file owned by its variable. Going away closes it without writing
// anything still pending, so an exit (Esc, a fatal error) adds nothing to a
// file that the program did not finish.
class FileHandle {
 public:
  FileHandle() = default;
  explicit FileHandle(files_os::NativeFile file) : file_(file) {}
  ~FileHandle() { Drop(); }
  FileHandle(FileHandle&& other) noexcept : file_(other.Release()) {}
  FileHandle& operator=(FileHandle&& other) noexcept;
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;

  bool IsOpen() const { return file_ != files_os::kNoFile; }
  files_os::NativeFile Get() const { return file_; }
  // Closes now: kIoOk or the error number of the close.
  int Close();

 private:
  files_os::NativeFile Release();
  void Drop();
  files_os::NativeFile file_ = files_os::kNoFile;
};

// A file written under a temporary name and not yet put in place: removed
// when the variable goes away first.
class UnplacedFile {
 public:
  UnplacedFile() = default;
  ~UnplacedFile() { Discard(); }
  UnplacedFile(UnplacedFile&& other) noexcept : path_(std::move(other.path_)) { other.path_.clear(); }
  UnplacedFile& operator=(UnplacedFile&& other) noexcept;
  UnplacedFile(const UnplacedFile&) = delete;
  UnplacedFile& operator=(const UnplacedFile&) = delete;

  bool IsSet() const { return !path_.empty(); }
  const std::string& Path() const { return path_; }
  void Set(std::string path) { path_ = std::move(path); }
  // The file is in place: nothing to remove any more.
  void Placed() { path_.clear(); }

 private:
  void Discard();
  std::string path_;
};

// Every file this program writes aside before giving it its name ends in
// this, and every file of its own work in progress has ".veld-" in its name
// (the subject's journal): start-up finds what a stopped program left.
inline constexpr std::string_view kAsideSuffix = ".veld-tmp";
inline constexpr std::string_view kWorkNameMark = ".veld-";
// True for a name the program keeps for its work in progress.
bool IsProgramWorkName(std::string_view name);

// Opens a new file under the program's temporary name for `path` (UTF-8):
// `path` + kAsideSuffix, a leftover of that name replaced; with `fresh`, a
// name of its own beside `path`, for a folder that several writers share.
int OpenAside(const std::string& path, bool fresh, FileHandle& file, UnplacedFile& aside);
// Forces the aside file to the disk and closes it.
int CloseAside(FileHandle& file);
// Gives the closed aside file the name `path`, replacing a file of that
// name or (`replace` false) failing with access denied when there is one,
// even in a race; the folder is forced to the disk. `name_taken` is set
// when an existing name was why it failed.
int PlaceAside(UnplacedFile& aside, const std::string& path, bool replace, bool* name_taken = nullptr);

// A text-file variable: it carries a name, and is closed, open for reading
// or open for writing.
struct TextFile {
  std::string name;
  enum class Mode { Closed, Reading, Writing } mode = Mode::Closed;
  // Reading: the piece of the file in hand and the read position in it;
  // set once the end of the file or a 0x1A has been reached.
  std::string piece;
  std::size_t position = 0;
  bool text_ended = false;
  // Writing: the bytes not yet written; set when opening made the file,
  // whose name is then forced to the disk with its first bytes.
  std::string pending;
  bool created = false;
  // TextRewrite: the temporary file that TextClose puts in place of `name`.
  // Declared before the handle, so that the handle closes first.
  UnplacedFile replacement;
  FileHandle handle;
};

void TextAssign(TextFile& file, std::string name);
// Open for reading from the start.
void TextReset(TextFile& file);
// Open for reading without the fatal check: returns 0 or the error number.
// Nothing is read, so it serves to learn whether a file is there.
int TextProbeReset(TextFile& file);
// Create anew, replacing a file of that name. The text goes to a temporary
// file in the same folder, which TextClose forces to the disk and renames
// into place: until then the old file stays as it was, and a link of that
// name is replaced, never followed. An existing read-only file is refused.
void TextRewrite(TextFile& file);
// Open for appending at the end, creating the file when there is none (an
// existing file is never truncated); a 0x1A within the last 128 bytes cuts
// the file at the first such byte first. The file stays locked against
// other appenders until it is closed, and every write lands at its end.
// Returns the file's length where the appended text begins.
std::uint64_t TextAppend(TextFile& file);
// The same for files that are not CP866 text: every byte kept, no text end
// mark looked for; a file that is not there is not created.
std::uint64_t TextAppendRaw(TextFile& file);
// Creates a new file and opens it for appending, as TextAppendRaw; fails,
// rather than truncates, when the name exists.
void TextCreateNew(TextFile& file);
// Writes what is pending and closes.
void TextClose(TextFile& file);
// For a file open for appending: its length; what its last line lacks of
// its line end (nothing, LF after a CR, or CR LF); `count` of its bytes
// from `offset` (fewer at its end).
std::uint64_t TextSize(TextFile& file);
std::string_view TextMissingLineEnd(TextFile& file);
std::string TextBytesAt(TextFile& file, std::uint64_t offset, std::size_t count);

// Reads one TextLine: the bytes up to CR (at most 255, the rest of a longer
// line skipped), CR and an LF after it consumed; at the end (or at a 0x1A)
// an empty line and no error.
TextLine TextReadLine(TextFile& file);
// The next readable byte, or -1 at the end of the text.
int TextReadByte(TextFile& file);
// True when nothing readable is left.
bool TextEof(TextFile& file);

// Writing: `TextWrite` adds text without a line end, `TextWriteLine` adds
// the text and CR LF. Bytes are collected and written by TextFlush or
// TextClose in one request each; a request that fails is cut back, so the
// file never keeps part of it.
void TextWrite(TextFile& file, std::string_view text);
void TextWriteLine(TextFile& file, std::string_view text = {});
// Writes what is pending and forces it to the disk.
void TextFlush(TextFile& file);

// Renames a closed file to new_name; never replaces an existing file, not
// even in a race. Afterwards the variable names the new file.
void TextRename(TextFile& file, const std::string& new_name);

// Why a name typed for a file is not a plain name in the working folder.
enum class FileNameProblem { None, NotInFolder, TooLong, ProgramWork };
FileNameProblem CheckFileName(const std::string& name);
// True when both names are the same file.
bool SameFile(const std::string& a, const std::string& b);
// True when `other` reaches the file named `name` only through that name
// (`other` is a link to it): putting a new file in place of `name` would
// lose what `other` holds.
bool ReplacingLoses(const std::string& name, const std::string& other);

// Before anything is written: whether the output `name` can be written. A
// file there must take appending (`append`) or being replaced; a missing
// one, like the temporary file of a replacement, must be creatable. kIoOk
// or the fatal check's number: a link that leads nowhere is access denied,
// as creating through it would be.
int ProbeOutput(const std::string& name, bool append);
// Whether anything (a file, a link, a folder) has that name.
bool NameTaken(const std::string& name);

// A binary file variable with a record size of one byte.
struct BinaryFile {
  std::string name;
  FileHandle handle;
};
void BinaryAssign(BinaryFile& file, std::string name);
void BinaryReset(BinaryFile& file);
// Open for reading without the fatal check: returns 0 or the error number.
int BinaryProbeReset(BinaryFile& file);
// Moves the read position to byte `position` (the file's size at most).
void BinarySeek(BinaryFile& file, std::uint64_t position);
// The file's size in bytes.
std::uint64_t BinaryFileSize(BinaryFile& file);
// Reads exactly `count` bytes; fewer is a read error.
void BinaryRead(BinaryFile& file, std::uint8_t* buffer, std::size_t count);
void BinaryClose(BinaryFile& file);

// Before anything else: a write past the file-size limit is to fail with
// the write error, not end the program by a signal.
void PrepareFileLayer();

// Taken once the screen is open and held while the program runs: a second
// program in the same folder is refused with a message and exit code 5, as
// two programs writing svod.doc and report.doc mix their subjects.
// A tool that writes into a folder (a name as the file layer takes it)
// takes the same lock, and is refused in the same way.
[[nodiscard]] FileHandle LockWorkingFolder(const std::string& folder = ".");

}  // namespace veld
