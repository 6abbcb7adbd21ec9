/*
 * Builds report file stems from a line number and a cleaned subject name, adding a numeric suffix
 * while the stem is taken. Nothing is reserved here, so the answer holds only until another file
 * is created.
 */
#include "report_names.h"

#include <cstdio>
#include <filesystem>

#include "output/report_file_name.h"
#include "utf8_path.h"

namespace veld {

std::string ReportStem(int line_number, std::string_view name_utf8) {
  char number[16];
  // Pads to at least four digits: 7 gives "0007_", 12345 keeps all five.
  std::snprintf(number, sizeof number, "%04d_", line_number);
  return std::string(number).append(SafeSubjectName(name_utf8));
}

std::string FreeReportStem(const std::string& directory, const std::string& stem) {
  namespace fs = std::filesystem;
  for (int n = 1;; ++n) {
    const std::string candidate = n == 1 ? stem : stem + "-" + std::to_string(n);
    const fs::path folder = PathFromUtf8(directory);
    std::error_code error;
    // One stem serves both files, so a lone .html is enough to move on to "-2".
    if (!fs::exists(folder / PathFromUtf8(candidate + ".doc"), error) &&
        !fs::exists(folder / PathFromUtf8(candidate + ".html"), error)) {
      return candidate;
    }
  }
}

}  // namespace veld
