#pragma once
// UTF-8 to UTF-16 for the wide Windows functions, which alone take every
// character (the ANSI ones lose Cyrillic outside a Russian code page).
#include <string>
#include <string_view>

namespace veld {

std::wstring Utf16FromUtf8(std::string_view utf8);

}  // namespace veld
