#pragma once
// The file layer: text files read and written line by line (CP866, CR LF),
// whole-file binary reads, and the fatal I/O check. Every operation below
// ends the program through the fatal I/O check when it fails, except
// TextProbeReset, which reports the error instead.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "model/text_line.h"

namespace veld {

// Error numbers of the fatal I/O check; the number is also the exit code.
enum IoErrorNumber : int {
  kIoOk = 0,
  kIoFileNotFound = 2,
  kIoPathNotFound = 3,
  kIoTooManyOpenFiles = 4,
  kIoAccessDenied = 5,  // also a rename onto an existing name
  kIoReadError = 100,   // also a file shorter than it must be
  kIoWriteError = 101,  // also a full disk
  kIoFileNotOpen = 103,
  kIoInvalidNumber = 106,
};

// Ends the program at once with a Russian message naming the error number
// and the file; the number is the exit code.
[[noreturn]] void FatalIoError(int error_number, std::string_view file_name);

// The error number for an errno value met while working on `path`.
int IoErrorFromErrno(int errno_value, const std::string& path);

// A text-file variable: it carries a name, and is closed, open for reading
// or open for writing.
struct TextFile {
  std::string name;
  enum class Mode { Closed, Reading, Writing } mode = Mode::Closed;
  // Reading: the readable text (up to a 0x1A) and the read position.
  std::string text;
  std::size_t position = 0;
  // Writing: the file descriptor and the bytes not yet written.
  int fd = -1;
  std::string pending;
};

void TextAssign(TextFile& file, std::string name);
// Open for reading from the start.
void TextReset(TextFile& file);
// Open for reading without the fatal check: returns 0 or the error number.
int TextProbeReset(TextFile& file);
// Create empty, replacing a file of that name.
void TextRewrite(TextFile& file);
// Create only when no file of that name exists (never truncates).
void TextCreateNew(TextFile& file);
// Open for appending at the end; a 0x1A within the last 128 bytes cuts the
// file at the first such byte first.
void TextAppend(TextFile& file);
// Open for appending at the end, every byte kept: for files that are not
// CP866 text, in which no text end mark is looked for.
void TextAppendRaw(TextFile& file);
// Writes what is pending and closes.
void TextClose(TextFile& file);

// Reads one TextLine: the bytes up to CR (at most 255, the rest of a longer
// line skipped), CR and an LF after it consumed; at the end (or at a 0x1A)
// an empty line and no error.
TextLine TextReadLine(TextFile& file);
// True when nothing readable is left.
bool TextEof(const TextFile& file);

// Writing: `TextWrite` adds text without a line end, `TextWriteLine` adds
// the text and CR LF. Bytes are collected and written by TextFlush or
// TextClose in one request each.
void TextWrite(TextFile& file, std::string_view text);
void TextWriteLine(TextFile& file, std::string_view text = {});
// Writes what is pending and forces it to the disk.
void TextFlush(TextFile& file);

// Renames a closed file to new_name; never replaces an existing file, not
// even in a race. Afterwards the variable names the new file.
void TextRename(TextFile& file, const std::string& new_name);

// A binary file variable with a record size of one byte.
struct BinaryFile {
  std::string name;
  int fd = -1;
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

}  // namespace veld
