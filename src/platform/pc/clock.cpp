/*
 * Forwards delays and time to the device, and draws pseudo-random numbers from one 32-bit seed in
 * the shared platform state, so equal seeds give equal sequences.
 */
#include "platform/pc/clock.h"

#include "platform/device/device.h"
#include "platform/pc/platform_state.h"

namespace veld {

void clk_delay(int ms) {
  if (ms > 0) device::Delay(ms);
}

std::uint64_t clk_now_ms() { return device::NowMs(); }

void clk_randomize() { Platform().random_seed = device::TimeOfDaySeed(); }

void clk_seed(std::uint32_t seed) { Platform().random_seed = seed; }

int clk_random(int n) {
  if (n <= 0) return 0;
  // Linear congruential generator; the high bits scale to 0..n-1.
  std::uint32_t& seed = Platform().random_seed;
  // Unsigned arithmetic wraps modulo 2^32, so no reduction is needed: seed 0 becomes 1, then
  // 134775814.
  seed = seed * 134775813u + 1u;
  // The product stays below n * 2^32, so the result is at most n - 1: seed 0x80000000 with n = 6
  // gives 3.
  return static_cast<int>((static_cast<std::uint64_t>(seed) * static_cast<std::uint32_t>(n)) >> 32);
}

}  // namespace veld
