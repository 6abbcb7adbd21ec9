#pragma once
// The folder the program works in when it is installed as a package and
// started from the desktop menu: started in a folder without the test's
// files, it works in the user's documents folder + "veldoransk", into which
// the shipped data set is staged. A folder that holds question.dat is worked
// in as it is.
#include <filesystem>
#include <string>
#include <vector>

namespace veld {

inline constexpr const char* kUserFolderName = "veldoransk";

// The documents folder that `user_dirs_text` (the text of
// $XDG_CONFIG_HOME/user-dirs.dirs, possibly empty) names for a user whose
// home is `home`; the home itself when the file names none.
std::filesystem::path DocumentsFolder(const std::string& home, const std::string& user_dirs_text);

// Copies every file of `shipped` that `folder` lacks into it, each written
// whole under a temporary name and then linked into place, so that no file
// there is ever replaced and a crash leaves no half file. Returns a note for
// each file that is there and differs from the shipped one (kept as it is).
// Throws std::filesystem::filesystem_error when the folder cannot be written.
std::vector<std::string> StageShippedFiles(const std::filesystem::path& shipped, const std::filesystem::path& folder);

// The start of the installed program: when the current folder holds no
// question.dat and `installed_data_dir` does, the user's folder is made,
// staged and made current. Notes and failures go to standard error; a
// failure leaves the current folder as it is, where the program then reports
// the missing file as it always does.
void WorkInUserFolderIfNeeded(const std::filesystem::path& installed_data_dir);

}  // namespace veld
