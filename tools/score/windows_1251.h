#pragma once
// Protocol files typed in Notepad on an older Russian Windows come in
// Windows-1251; told from UTF-8 and turned into it.
#include <string>
#include <string_view>

namespace veld {

// True when `bytes` is well-formed UTF-8 (plain ASCII is).
bool IsUtf8(std::string_view bytes);

// Windows-1251 text as UTF-8.
std::string Utf8FromWindows1251(std::string_view bytes);

}  // namespace veld
