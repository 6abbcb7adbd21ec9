#pragma once
#include <array>
#include <cstddef>

namespace veld {

// An array indexed from 1, as the program's tables are numbered.
template <typename T, std::size_t N>
struct OneBased {
  std::array<T, N> items{};
  T& operator[](std::size_t n) { return items.at(n - 1); }
  const T& operator[](std::size_t n) const { return items.at(n - 1); }
  static constexpr std::size_t size() { return N; }
};

}  // namespace veld
