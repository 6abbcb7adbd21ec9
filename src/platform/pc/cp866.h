#pragma once
// Code page 866: every text the program shows, reads or writes. Sources and
// the tools' command lines are UTF-8.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace veld {

// The Unicode code point a CP866 byte stands for (0..127 are ASCII).
char32_t CodepointFromCp866(uint8_t byte);

// The CP866 byte of a code point, or nothing when CP866 has none.
std::optional<uint8_t> Cp866FromCodepoint(char32_t codepoint);

// UTF-8 to CP866. Characters without a CP866 code are dropped; with
// `all_mapped` given, it is set to false when that happened.
std::string Cp866FromUtf8(std::string_view utf8, bool* all_mapped = nullptr);

// CP866 to UTF-8.
std::string Utf8FromCp866(std::string_view cp866);

// Decodes one UTF-8 sequence at text[pos], advancing pos; invalid bytes give U+FFFD.
char32_t NextCodepoint(std::string_view text, size_t& pos);

}  // namespace veld
