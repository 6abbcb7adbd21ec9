#pragma once
// Text as a spreadsheet cell can hold it, and lines read with a bound on
// their memory.
#include <cstddef>
#include <istream>
#include <string>

namespace veld {

// Excel's cell holds at most this many characters (UTF-16 units).
inline constexpr std::size_t kCellCharacters = 32767;
// No line of results.csv or svod.doc comes near this; a longer one is
// damage, and is skipped without being held in memory.
inline constexpr std::size_t kLineBytesLimit = 1 << 20;

struct CellTextRepair {
  bool replaced = false;  // ill-formed UTF-8, NUL or a control character became U+FFFD
  bool cut = false;       // cut to kCellCharacters
};

// Makes `text` well-formed UTF-8 that a sheet's XML can carry, within a
// cell's length.
CellTextRepair FitForCell(std::string& text);

// std::getline that keeps at most `limit` bytes: a longer line is read to
// its end, kept cut, and `too_long` set. False at the end of the input;
// throws std::ios_base::failure on a read error.
bool GetBoundedLine(std::istream& in, std::string& line, std::size_t limit, bool& too_long);

}  // namespace veld
