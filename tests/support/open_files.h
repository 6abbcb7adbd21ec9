#pragma once
// How many file descriptors the test process holds open: an operation that
// leaves one more open than before has left a file open.
#include <filesystem>
#include <iterator>

namespace veld {

inline long OpenDescriptorCount() {
  return std::distance(std::filesystem::directory_iterator("/proc/self/fd"), std::filesystem::directory_iterator{});
}

}  // namespace veld
