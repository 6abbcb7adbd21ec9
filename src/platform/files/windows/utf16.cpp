/*
 * Converts in two passes through MultiByteToWideChar: the first call only counts the UTF-16 units,
 * the second fills a string of exactly that size.
 */
#include "platform/files/windows/utf16.h"

#include <windows.h>

namespace veld {

std::wstring Utf16FromUtf8(std::string_view utf8) {
  // MultiByteToWideChar fails on a length of zero, so empty input returns before it.
  if (utf8.empty()) return {};
  const int size = static_cast<int>(utf8.size());
  const int units = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0);
  std::wstring out(static_cast<std::size_t>(units > 0 ? units : 0), L'\0');
  if (units > 0) MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, out.data(), units);
  return out;
}

}  // namespace veld
