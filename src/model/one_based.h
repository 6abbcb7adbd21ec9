#pragma once
#include <array>
#include <cstddef>
#include <type_traits>

namespace veld {

// An array indexed from 1, as the program's tables are numbered.
template <typename T, std::size_t N>
struct OneBased {
  std::array<T, N> items{};
  // Any integer index, numbers and enumerators alike; 0 and numbers past N
  // (negative ones included) are out of range.
  template <typename I>
  requires std::is_integral_v<I> || std::is_enum_v<I> T& operator[](I n) {
    return items.at(static_cast<std::size_t>(n) - 1);
  }
  template <typename I>
  requires std::is_integral_v<I> || std::is_enum_v<I>
  const T& operator[](I n) const { return items.at(static_cast<std::size_t>(n) - 1); }
  static constexpr std::size_t size() { return N; }
};

}  // namespace veld
