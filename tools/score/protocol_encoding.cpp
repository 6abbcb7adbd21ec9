/*
 * Turns raw bytes into UTF-8 by trying three readings in order: a leading FF FE selects UTF-16,
 * otherwise well-formed UTF-8 is kept as it stands, and whatever is left is mapped byte by byte
 * through a 128-entry table. The last reading accepts any input, so it can only be the fallback,
 * and no path reports a failure.
 */
#include "protocol_encoding.h"

#include <array>
#include <cstdint>

#include "platform/pc/cp866.h"

namespace veld {

namespace {

// The characters of bytes 0x80..0xFF (0x98 has none).
constexpr std::array<char16_t, 128> kUpperHalf = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, 0x20AC, 0x2030, 0x0409, 0x2039, 0x040A,
    0x040C, 0x040B, 0x040F, 0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0xFFFD, 0x2122,
    0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, 0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6,
    0x00A7, 0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407, 0x00B0, 0x00B1, 0x0406, 0x0456,
    0x0491, 0x00B5, 0x00B6, 0x00B7, 0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457, 0x0410,
    0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417, 0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D,
    0x041E, 0x041F, 0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427, 0x0428, 0x0429, 0x042A,
    0x042B, 0x042C, 0x042D, 0x042E, 0x042F, 0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437,
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F, 0x0440, 0x0441, 0x0442, 0x0443, 0x0444,
    0x0445, 0x0446, 0x0447, 0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,
};

}  // namespace

bool IsUtf8(std::string_view bytes) {
  for (std::size_t i = 0; i < bytes.size();) {
    const auto lead = static_cast<unsigned char>(bytes[i]);
    // C0 and C1 could only begin overlong forms and F5 upwards would pass 0x10FFFF, so they get
    // length 0, as do continuation bytes standing where a lead belongs.
    const std::size_t length = lead < 0x80                   ? 1
                               : lead >= 0xC2 && lead < 0xE0 ? 2
                               : lead >= 0xE0 && lead < 0xF0 ? 3
                               : lead >= 0xF0 && lead < 0xF5 ? 4
                                                             : 0;
    // Tested before the inner loop, which would otherwise read past the end on a sequence cut
    // short.
    if (length == 0 || i + length > bytes.size()) return false;
    // The mask keeps the lead's payload bits: E2 82 AC has length 3 and mask 0x0F, so c goes 0x2,
    // 0x82, 0x20AC.
    std::uint32_t c = length == 1 ? lead : static_cast<std::uint32_t>(lead & (0x7F >> length));
    for (std::size_t k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(bytes[i + k]);
      if ((next & 0xC0) != 0x80) return false;
      c = (c << 6) | (next & 0x3F);
    }
    // Overlong forms, surrogates and code points past Unicode are not UTF-8.
    if ((length == 3 && (c < 0x800 || (c >= 0xD800 && c < 0xE000))) || (length == 4 && (c < 0x10000 || c > 0x10FFFF))) {
      return false;
    }
    i += length;
  }
  return true;
}

std::string Utf8FromWindows1251(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() * 2);
  for (const char byte : bytes) {
    const auto b = static_cast<unsigned char>(byte);
    // Byte 0xC0 is entry 64 of the table, 0x0410, and comes out as two bytes of UTF-8.
    AppendUtf8(out, b < 0x80 ? char32_t{b} : char32_t{kUpperHalf[b - 0x80]});
  }
  return out;
}

DecodedText DecodeProtocols(std::string_view bytes) {
  if (bytes.size() >= 2 && bytes[0] == '\xFF' && bytes[1] == '\xFE') {
    std::string utf8;
    // Starts behind the mark; an odd byte at the end has no partner and is dropped.
    for (std::size_t i = 2; i + 1 < bytes.size(); i += 2) {
      char32_t c =
          static_cast<unsigned char>(bytes[i]) | static_cast<char32_t>(static_cast<unsigned char>(bytes[i + 1])) << 8;
      // Outside the Basic Multilingual Plane nothing a protocol holds: U+FFFD.
      if (c >= 0xD800 && c < 0xE000) c = 0xFFFD;
      // Each half of a surrogate pair is replaced separately, so one such character becomes two
      // U+FFFD.
      AppendUtf8(utf8, c);
    }
    return {utf8, "UTF-16"};
  }
  // Empty input and plain ASCII end here too. A UTF-8 byte order mark is well-formed, so it stays
  // in the text.
  if (IsUtf8(bytes)) return {std::string(bytes), "UTF-8"};
  return {Utf8FromWindows1251(bytes), "Windows-1251"};
}

}  // namespace veld
