/*
 * Translates between CP866 and Unicode in both directions, with strings in UTF-8. Bytes below 0x80
 * stand for themselves; the others go through kUpperHalf, indexed one way and searched the other.
 * Cp866FromUtf8 chains NextCodepoint, which decodes one sequence and moves the position, with
 * Cp866FromCodepoint, which yields a byte or nothing.
 */
#include "platform/pc/cp866.h"

#include <array>

namespace veld {

namespace {

// Code points of bytes 0x80..0xFF.
constexpr std::array<char16_t, 128> kUpperHalf = {
    // 0x80..0x9F: А..Я
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417, 0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D,
    0x041E, 0x041F, 0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427, 0x0428, 0x0429, 0x042A, 0x042B,
    0x042C, 0x042D, 0x042E, 0x042F,
    // 0xA0..0xAF: а..п
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437, 0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D,
    0x043E, 0x043F,
    // 0xB0..0xDF: shades, box drawing, blocks
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C,
    0x255B, 0x2510, 0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566,
    0x2560, 0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518,
    0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    // 0xE0..0xEF: р..я
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447, 0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D,
    0x044E, 0x044F,
    // 0xF0..0xFF
    0x0401, 0x0451, 0x0404, 0x0454, 0x0407, 0x0457, 0x040E, 0x045E, 0x00B0, 0x2219, 0x00B7, 0x221A, 0x2116, 0x00A4,
    0x25A0, 0x00A0};

}  // namespace

char32_t CodepointFromCp866(uint8_t byte) { return byte < 0x80 ? byte : kUpperHalf[byte - 0x80]; }

std::optional<uint8_t> Cp866FromCodepoint(char32_t codepoint) {
  if (codepoint < 0x80) return static_cast<uint8_t>(codepoint);
  // The index found is the byte's offset from 0x80: U+0451 is at 0x71, which gives 0xF1.
  for (std::size_t i = 0; i < kUpperHalf.size(); ++i) {
    if (kUpperHalf[i] == codepoint) return static_cast<uint8_t>(0x80 + i);
  }
  return std::nullopt;
}

// Needs pos below text.size(), since the lead byte is read unchecked. Each path advances pos by at
// least one, so a caller's loop ends even on invalid input.
char32_t NextCodepoint(std::string_view text, size_t& pos) {
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(pos);
  // The lead byte's high bits give the length: 0xD0 >> 5 is 6, so two bytes. A continuation byte
  // such as 0x90 matches no case and gives 0, meaning invalid.
  std::size_t length = lead < 0x80 ? 1 : (lead >> 5) == 6 ? 2 : (lead >> 4) == 14 ? 3 : (lead >> 3) == 30 ? 4 : 0;
  if (length == 0 || pos + length > text.size()) {
    ++pos;
    return 0xFFFD;
  }
  // For lead 0xD0 and length 2 the mask 0x7F >> 2 = 0x1F leaves 0x10; a next byte of 0x90 then
  // makes 0x10 << 6 | 0x10 = 0x410.
  char32_t cp = length == 1 ? lead : static_cast<char32_t>(lead & (0x7F >> length));
  for (std::size_t i = 1; i < length; ++i) {
    const unsigned char next = byte(pos + i);
    if ((next & 0xC0) != 0x80) {
      // Skips the lead byte only, so the byte that broke the sequence is decoded afresh and a
      // valid character starting there is kept.
      ++pos;
      return 0xFFFD;
    }
    cp = cp << 6 | (next & 0x3F);
  }
  pos += length;
  return cp;
}

std::string Cp866FromUtf8(std::string_view utf8, bool* all_mapped) {
  std::string out;
  out.reserve(utf8.size());
  if (all_mapped) *all_mapped = true;
  for (size_t pos = 0; pos < utf8.size();) {
    // U+FFFD has no CP866 byte, so invalid input is dropped like an unmapped character and clears
    // all_mapped too.
    const auto byte = Cp866FromCodepoint(NextCodepoint(utf8, pos));
    if (byte) {
      out.push_back(static_cast<char>(*byte));
    } else if (all_mapped) {
      *all_mapped = false;
    }
  }
  return out;
}

std::string Utf8FromCp866(std::string_view cp866) {
  std::string out;
  out.reserve(cp866.size() * 2);
  for (const char ch : cp866) {
    const auto byte = static_cast<unsigned char>(ch);
    const char32_t cp = CodepointFromCp866(byte);
    if (cp < 0x80) {
      out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
      out.push_back(static_cast<char>(0xC0 | cp >> 6));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
      // Table entries are 16 bits wide, so three bytes suffice: U+2591 becomes E2 96 91.
      out.push_back(static_cast<char>(0xE0 | cp >> 12));
      out.push_back(static_cast<char>(0x80 | (cp >> 6 & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
  }
  return out;
}

}  // namespace veld
