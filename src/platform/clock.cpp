/*
 * One state word drives the draws of clk_random, so equal seeds repeat the same sequence.
 */
#include "platform/clock.h"

#include "platform/device/device.h"

namespace {
std::uint32_t g_seed = 0;
}

void clk_delay(int ms) {
  if (ms > 0) device::Delay(ms);
}

void clk_randomize() { g_seed = device::TimeOfDaySeed(); }

void clk_seed(std::uint32_t seed) { g_seed = seed; }

int clk_random(int n) {
  if (n <= 0) return 0;
  // Linear congruential generator; the high bits scale to 0..n-1.
  g_seed = g_seed * 134775813u + 1u;
  // With g_seed at 0x80000000 and n = 10, the product's upper half is 5.
  return static_cast<int>((static_cast<std::uint64_t>(g_seed) * static_cast<std::uint32_t>(n)) >> 32);
}
