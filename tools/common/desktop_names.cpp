/*
 * Builds text for names and messages: a time stamp by replacing characters at fixed places, a free
 * name by trying numbers in turn, a shortened text by keeping the first lines and counting the
 * rest.
 */
#include "desktop_names.h"

#include <filesystem>
#include <sstream>

#include "platform/services/wall_clock.h"
#include "utf8_path.h"

namespace veld {

std::string NameStamp(const WallTime& now) {
  // From "2026-12-23T16:10:05+03:00".
  std::string stamp = FormatIso8601(now).substr(0, 19);
  // Places 10, 13 and 16 hold the T and the two colons; the 19 characters stop before the offset.
  stamp[10] = ' ';
  stamp[13] = '-';
  stamp[16] = '-';
  return stamp;
}

std::string FreeName(const std::string& folder, std::string_view stem, std::string_view extension) {
  const std::filesystem::path base = PathFromUtf8(folder);
  for (int n = 1;; ++n) {
    std::string name(stem);
    if (n > 1) name += " (" + std::to_string(n) + ")";
    name += extension;
    const std::filesystem::path candidate = base / PathFromUtf8(name);
    std::error_code error;
    if (!std::filesystem::exists(candidate, error) && !error) return Utf8FromPath(candidate);
  }
}

std::string FirstLines(const std::string& text, std::size_t most) {
  std::istringstream lines(text);
  std::string line, kept;
  std::size_t count = 0;
  while (std::getline(lines, line)) {
    // Counting goes on past the limit: five lines with `most` 3 keep three and report two more.
    if (++count <= most) kept += line + "\n";
  }
  if (count > most) kept += "… и ещё строк: " + std::to_string(count - most) + "\n";
  return kept;
}

}  // namespace veld
