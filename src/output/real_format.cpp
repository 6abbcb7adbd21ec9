#include "output/real_format.h"

#include <cmath>
#include <cstdint>
#include <cstdio>

namespace veld {

namespace {

using Wide = unsigned __int128;

constexpr int kMaxExactDecimals = 9;  // 5^9 * 2^53 stays well inside 128 bits

std::string DecimalDigits(Wide n) {
  std::string digits;
  do {
    digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(n % 10)));
    n /= 10;
  } while (n != 0);
  return digits;
}

// |value| * 10^decimals rounded to an integer, halves away from zero, worked
// out on the exact binary value: a product in floating point could itself
// round onto or off a half.
bool RoundScaled(double magnitude, int decimals, Wide& rounded) {
  int exponent = 0;
  const double fraction = std::frexp(magnitude, &exponent);  // [0.5, 1)
  const auto mantissa = static_cast<std::uint64_t>(std::ldexp(fraction, 53));
  Wide n = mantissa;
  for (int i = 0; i < decimals; ++i) n *= 5;
  // magnitude * 10^decimals == n * 2^shift
  const int shift = exponent - 53 + decimals;
  if (shift >= 0) {
    if (shift > 50) return false;  // a huge integer: printf writes it exactly
    rounded = n << shift;
    return true;
  }
  const int drop = -shift;
  if (drop >= 100) {  // n < 2^75: far below one half
    rounded = 0;
    return true;
  }
  const Wide half = Wide{1} << (drop - 1);
  const Wide rest = n & ((Wide{1} << drop) - 1);
  rounded = (n >> drop) + (rest >= half ? 1 : 0);
  return true;
}

std::string PrintfReal(double value, int width, int decimals) {
  const int length = std::snprintf(nullptr, 0, "%*.*f", width, decimals, value);
  std::string text(static_cast<std::size_t>(length) + 1, '\0');
  std::snprintf(text.data(), text.size(), "%*.*f", width, decimals, value);
  text.resize(static_cast<std::size_t>(length));
  return text;
}

}  // namespace

std::string FormatReal(double value, int width, int decimals) {
  if (decimals < 0) decimals = 0;
  Wide rounded = 0;
  if (!std::isfinite(value) || decimals > kMaxExactDecimals || !RoundScaled(std::fabs(value), decimals, rounded)) {
    return PrintfReal(value, width, decimals);
  }
  std::string digits = DecimalDigits(rounded);
  if (digits.size() < static_cast<std::size_t>(decimals) + 1) {
    digits.insert(0, static_cast<std::size_t>(decimals) + 1 - digits.size(), '0');
  }
  std::string text = value < 0 ? "-" : "";
  text += digits.substr(0, digits.size() - static_cast<std::size_t>(decimals));
  if (decimals > 0) text += "." + digits.substr(digits.size() - static_cast<std::size_t>(decimals));
  if (text.size() < static_cast<std::size_t>(width)) {
    text.insert(0, static_cast<std::size_t>(width) - text.size(), ' ');
  }
  return text;
}

}  // namespace veld
