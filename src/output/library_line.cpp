/*
 * Recognises paragraph headers in library lines and reads their numbers, treating columns past a
 * short line as blanks.
 */
#include "output/library_line.h"

#include <string>

namespace veld {

bool IsHeaderLine(const TextLine& line) { return !line.empty() && line[0] == '!'; }

std::uint8_t ParagraphNumber(const TextLine& line) {
  const char column3 = line.size() >= 3 ? line[2] : ' ';
  const char column4 = line.size() >= 4 ? line[3] : ' ';
  std::string field(1, column3);
  if (column4 != ' ') field += column4;
  const std::size_t start = field.find_first_not_of(' ');
  if (start == std::string::npos) return 0;
  // Two digits at most, so 99 is the largest result and fits the byte; "! 12" gives 12.
  std::uint8_t number = 0;
  for (std::size_t i = start; i < field.size(); ++i) {
    if (field[i] < '0' || field[i] > '9') return 0;
    number = static_cast<std::uint8_t>(number * 10 + (field[i] - '0'));
  }
  return number;
}

}  // namespace veld
