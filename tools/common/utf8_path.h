#pragma once
// The tools keep every file name as UTF-8 text, as they get it and show it.
// A std::filesystem::path made from a plain string takes the system's code
// page on Windows, which loses Cyrillic; these two go through char8_t, so a
// name means the same file on every system.
#include <filesystem>
#include <string>
#include <string_view>

namespace veld {

std::filesystem::path PathFromUtf8(std::string_view utf8);
std::string Utf8FromPath(const std::filesystem::path& path);

}  // namespace veld
