#pragma once
// Files written whole (the HTML reports, the subject's journal, the tools'
// outputs): made under the program's temporary name beside their place,
// forced to the disk, then given their name. Paths are UTF-8. Nothing here
// is fatal: each returns 0 or the error number of the fatal I/O check, for
// the caller to report.
#include <string>
#include <string_view>

#include "platform/files/files.h"

namespace veld {

// Makes the directory; one that exists already is fine.
int MakeDirectory(const std::string& path);

// Writes `bytes` into a new file under a fresh temporary name beside `path`
// (`aside` names it), forced to the disk and closed; PlaceAside then gives
// it its name. On failure nothing of it is left.
int WriteAside(const std::string& path, std::string_view bytes, UnplacedFile& aside);

// Puts a file holding `bytes` in place of `path` in one step: the old file,
// if any, stays whole until then.
int WriteFileWhole(const std::string& path, std::string_view bytes);

// Reads a whole file, or its first `count` bytes (fewer when it is
// shorter); false when it cannot be read (it is not there).
bool ReadWholeFile(const std::string& path, std::string& bytes);
bool ReadFileHead(const std::string& path, std::size_t count, std::string& bytes);

// Whether a directory for new files can be used: one that is there takes a
// new file; a missing one can be made. kIoOk or the fatal check's number.
int ProbeDirectory(const std::string& path);

// Removes the program's temporary files (kAsideSuffix) left in `directory`
// by a program that was stopped; how many.
int RemoveLeftoverAsides(const std::string& directory);

// Removes a file; a missing one is no error. The folder is forced to the
// disk, so that the name stays gone after a power cut.
void RemoveFile(const std::string& path);

}  // namespace veld
