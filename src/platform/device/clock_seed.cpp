/*
 * Derives a seed from the system clock; the multiplication carries the fast-changing low bits into
 * the upper 32 that are kept.
 */
#include "platform/device/clock_seed.h"

#include <chrono>

namespace veld {

std::uint32_t SeedFromSystemClock() {
  const auto us =
      std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::system_clock::now().time_since_epoch())
          .count();
  const auto mixed = static_cast<std::uint64_t>(us) * 0x9E3779B97F4A7C15ull;
  return static_cast<std::uint32_t>(mixed >> 32);
}

}  // namespace veld
