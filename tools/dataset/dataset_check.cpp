#include "dataset_check.h"

#include <filesystem>

#include "utf8_path.h"

namespace veld {

Findings CheckDataSet(const std::string& directory) {
  // The program opens its files by their bare names in its working
  // directory; the check does the same.
  const std::filesystem::path previous = std::filesystem::current_path();
  std::filesystem::current_path(PathFromUtf8(directory));
  Findings findings;
  CheckItemFiles(findings);
  CheckPictureFiles(findings);
  CheckLibraryFile(findings);
  CheckMelodyFile(findings);
  CheckOutputFiles(findings);
  std::filesystem::current_path(previous);
  return findings;
}

}  // namespace veld
