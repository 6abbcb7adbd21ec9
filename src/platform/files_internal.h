#pragma once
// What the file layer's parts share.
#include <string>
#include <string_view>

namespace veld {

// Writes all of `bytes` to fd; 0 or the error number (a full disk is a
// write error).
int WriteAll(int fd, const std::string& path, std::string_view bytes);

}  // namespace veld
