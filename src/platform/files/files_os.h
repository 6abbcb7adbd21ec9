#pragma once
// The system calls under the file layer, kept to these few functions so
// that another system needs only another implementation of this header
// (files_posix.cpp is the one for Linux). Paths are UTF-8; every function
// that can fail returns kIoOk or the program's error number (files.h).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace veld::files_os {

// An open file as the system knows it: a descriptor here, a handle elsewhere.
using NativeFile = std::intptr_t;
constexpr NativeFile kNoFile = -1;

// Opens an existing file for reading without ever blocking (a FIFO, a
// device); anything but a regular file is refused with access denied.
int OpenForReading(const std::string& path, NativeFile& file);

// Opens for appending: every write lands at the end of the file, also with
// another writer; never truncates; refuses anything but a regular file. The
// file is then locked exclusively (waiting for another holder) until it is
// closed. `created` tells whether this open made the file.
enum class AppendOpen { CreateIfMissing, ExistingOnly, NewOnly };
int OpenForAppending(const std::string& path, AppendOpen how, NativeFile& file, bool& created);

// Creates a new empty file for writing; fails when the name exists.
int CreateNew(const std::string& path, NativeFile& file);

// Closes; the error number of a failed close (data not written).
int Close(NativeFile file);

// Reads up to `count` bytes: `got` 0 at the end of the file.
int Read(NativeFile file, char* buffer, std::size_t count, std::size_t& got);
// Reads up to `count` bytes at `offset`, leaving the file position alone.
int ReadAt(NativeFile file, char* buffer, std::size_t count, std::uint64_t offset, std::size_t& got);
// Writes all of `bytes` at the file position (at the end when appending).
int Write(NativeFile file, std::string_view bytes);
int Size(NativeFile file, std::uint64_t& size);
// Moves the read position.
int Seek(NativeFile file, std::uint64_t position);
int Truncate(NativeFile file, std::uint64_t size);
// Forces the file's data to the disk.
int Sync(NativeFile file);

// Puts `from` in place of `to`, replacing `to` itself (never what a link
// named `to` points to).
int RenameReplacing(const std::string& from, const std::string& to);
// Renames; refuses, with access denied, when `to` exists, even when it
// appears meanwhile.
int RenameNoReplace(const std::string& from, const std::string& to);
// Makes a folder; one that exists already is fine, anything else of that
// name is access denied.
int MakeFolder(const std::string& path);
// Removes a name; false when it cannot (it is not there).
bool Remove(const std::string& path);
// Forces the folder that holds `path` to the disk, so that a name just
// created or renamed survives a power cut.
void SyncFolderOf(const std::string& path);

// What a name is in the folder, without following a link.
enum class EntryKind { Missing, RegularFile, Link, Other };
EntryKind KindOf(const std::string& path);
// True when both names are the same file (a link, or the same name).
bool SameFile(const std::string& a, const std::string& b);
// How many names (hard links) the file has; 0 when it is not there.
std::uint64_t LinkCount(const std::string& path);
// True when an existing regular file may be written (its permissions).
bool MayWrite(const std::string& path);
// The longest file name, in bytes, that the working folder takes.
std::size_t MaxNameBytes();
// The characters that make a typed name point outside the working folder
// (a separator; on Windows also the drive or stream colon).
const char* NameLeavingCharacters();

// Takes the lock that only one program in a working folder (UTF-8) can hold;
// the system drops it when the program ends, however it ends. Access denied
// when another program holds it.
int LockWorkingFolder(const std::string& folder, NativeFile& lock);

// A write past the file-size limit must fail with an error, not end the
// program by a signal.
void KeepFileSizeLimitAnError();

}  // namespace veld::files_os
