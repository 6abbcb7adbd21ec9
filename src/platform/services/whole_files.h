#pragma once
// Files written whole beside the classic ones (the HTML reports): made under
// a temporary name, forced to the disk, then given their name without ever
// replacing a file. Paths are UTF-8. Nothing here is fatal: each returns 0
// or the error number of the fatal I/O check, for the caller to report.
#include <string>
#include <string_view>

namespace veld {

// Makes the directory; one that exists already is fine.
int MakeDirectory(const std::string& path);

// Creates a new file in `directory` under a fresh name (written to
// `temp_path`), writes `bytes`, forces them to the disk and closes it. On
// failure nothing of it is left.
int WriteTempFile(const std::string& directory, std::string_view bytes, std::string& temp_path);

// Gives the file `from` the name `to` unless a file of that name exists, in
// one step, so that two programs cannot both take the name. `name_taken` is
// set when that was the reason it failed.
int RenameNoReplace(const std::string& from, const std::string& to, bool* name_taken = nullptr);

// Removes a file; a missing one is no error.
void RemoveFile(const std::string& path);

}  // namespace veld
