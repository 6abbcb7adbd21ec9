#pragma once
// A protocols file as Notepad saves it: UTF-8 (today's default), Windows-1251
// (the "ANSI" of an older Russian Windows) or UTF-16 ("Unicode"); told apart
// and turned into UTF-8.
#include <string>
#include <string_view>

namespace veld {

// True when `bytes` is well-formed UTF-8 (plain ASCII is).
bool IsUtf8(std::string_view bytes);

// Windows-1251 text as UTF-8.
std::string Utf8FromWindows1251(std::string_view bytes);

struct DecodedText {
  std::string utf8;
  const char* encoding;  // as the operator is told: "UTF-8", "Windows-1251", "UTF-16"
};

// UTF-16 with its byte order mark (little-endian, as Windows writes it),
// else UTF-8 when the bytes are well-formed UTF-8, else Windows-1251.
DecodedText DecodeProtocols(std::string_view bytes);

}  // namespace veld
