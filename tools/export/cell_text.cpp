/*
 * Makes text fit a workbook cell and reads lines without letting one grow beyond a limit.
 * FitForCell decodes with SequenceAt, swaps what is ill-formed or barred by Unfit for a
 * replacement mark, and stops at the cell's length, telling the caller which of the two happened.
 * GetBoundedLine works on raw bytes and leaves their encoding unchecked.
 */
#include "cell_text.h"

#include <ios>

namespace veld {

namespace {

constexpr const char* kReplacement = "\xEF\xBF\xBD";  // U+FFFD

// The length of the well-formed UTF-8 sequence at `i` (0: none), and its
// code point.
std::size_t SequenceAt(const std::string& text, std::size_t i, char32_t& code_point) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char lead = byte(i);
  if (lead < 0x80) {
    code_point = lead;
    return 1;
  }
  std::size_t length = 0;
  // The smallest code point that needs this length; a lower one is an overlong form, such as C0 80
  // for zero.
  char32_t minimum = 0;
  if ((lead & 0xE0) == 0xC0) {
    length = 2, code_point = lead & 0x1F, minimum = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, code_point = lead & 0x0F, minimum = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, code_point = lead & 0x07, minimum = 0x10000;
  } else {
    return 0;
  }
  if (i + length > text.size()) return 0;
  for (std::size_t k = 1; k < length; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return 0;
    // Each further byte adds six bits: D0 96 gives 0x10, then 0x416.
    code_point = (code_point << 6) | (byte(i + k) & 0x3F);
  }
  // Surrogate halves are refused too, as UTF-8 may not encode them.
  if (code_point < minimum || code_point > 0x10FFFF || (code_point >= 0xD800 && code_point <= 0xDFFF)) return 0;
  return length;
}

// Characters XML 1.0 cannot carry (and NUL, which would end the text for
// the workbook library), besides tab and the line ends.
bool Unfit(char32_t c) { return (c < 0x20 && c != '\t' && c != '\n' && c != '\r') || c == 0xFFFE || c == 0xFFFF; }

}  // namespace

CellTextRepair FitForCell(std::string& text) {
  CellTextRepair repair;
  // Fast path: plain printable ASCII needs nothing but the length check.
  bool plain = true;
  for (const char c : text)
    plain = plain && static_cast<unsigned char>(c) >= 0x20 && static_cast<unsigned char>(c) < 0x80;
  if (plain && text.size() <= kCellCharacters) return repair;

  std::string out;
  out.reserve(text.size());
  // Length is counted in UTF-16 units, where code points from 0x10000 take two.
  std::size_t units = 0;
  for (std::size_t i = 0; i < text.size();) {
    char32_t c = 0;
    std::size_t length = SequenceAt(text, i, c);
    const bool bad = length == 0 || Unfit(c);
    const std::size_t width = bad ? 1 : (c >= 0x10000 ? 2 : 1);
    // Tested before adding, so a two-unit character is never split and the result may end one unit
    // short. Text of exactly the limit is not marked as cut.
    if (units + width > kCellCharacters) {
      repair.cut = true;
      break;
    }
    units += width;
    if (bad) {
      repair.replaced = true;
      out += kReplacement;
      // An ill-formed sequence is passed one byte at a time, so each stray byte gets its own mark;
      // a well-formed but unfit character gets one for all its bytes.
      i += length == 0 ? 1 : length;
    } else {
      out.append(text, i, length);
      i += length;
    }
  }
  text = std::move(out);
  return repair;
}

// False means the input was already at its end. A last line without LF still returns true, and the
// next call returns false.
bool GetBoundedLine(std::istream& in, std::string& line, std::size_t limit, bool& too_long) {
  line.clear();
  too_long = false;
  std::streambuf* buffer = in.rdbuf();
  bool any = false;
  for (;;) {
    const int c = buffer->sbumpc();
    if (c == std::char_traits<char>::eof()) break;
    any = true;
    if (c == '\n') return true;
    // Bytes past the limit are read and dropped, so the next call starts at the next line. The
    // limit counts bytes and may fall inside a UTF-8 sequence.
    if (line.size() < limit) {
      line += static_cast<char>(c);
    } else {
      too_long = true;
    }
  }
  // Reading through the buffer does not touch the stream's state, so the end is marked by hand.
  in.setstate(std::ios::eofbit);
  return any;
}

}  // namespace veld
