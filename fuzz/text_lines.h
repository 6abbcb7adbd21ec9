#pragma once
// The lines a text file of given bytes holds, worked out apart from the
// file layer so that the harnesses can compare: lines end at CR (an LF right
// after it belongs to the line end), keep at most 255 bytes, and a 0x1A
// ends the readable text.
#include <string>
#include <string_view>
#include <vector>

#include "model/text_line.h"

namespace veld {

namespace fuzz {

inline std::vector<std::string> ExpectedLines(std::string_view bytes) {
  const std::string_view readable = bytes.substr(0, bytes.find('\x1A'));
  // Pieces between CRs; every piece after a CR loses one leading LF.
  std::vector<std::string> pieces;
  std::size_t start = 0;
  for (;;) {
    const std::size_t cr = readable.find('\r', start);
    pieces.emplace_back(readable.substr(start, cr == std::string_view::npos ? std::string_view::npos : cr - start));
    if (cr == std::string_view::npos) break;
    start = cr + 1;
  }
  for (std::size_t i = 1; i < pieces.size(); ++i) {
    if (!pieces[i].empty() && pieces[i][0] == '\n') pieces[i].erase(0, 1);
  }
  // What follows the last line end is a line only when something is there.
  if (pieces.back().empty()) pieces.pop_back();
  for (std::string& piece : pieces) {
    if (piece.size() > kTextLineCapacity) piece.resize(kTextLineCapacity);
  }
  return pieces;
}

// Reads through the expected lines as the file layer reads a file: at the
// end, every read gives an empty line.
struct ExpectedReader {
  std::vector<std::string> lines;
  std::size_t next = 0;
  bool AtEnd() const { return next >= lines.size(); }
  std::string Read() { return AtEnd() ? std::string() : lines[next++]; }
};

}  // namespace fuzz

}  // namespace veld
