#pragma once
// Millisecond delays and the pseudo-random generator.
#include <cstdint>

namespace veld {

// Waits ms milliseconds through the device; 0 (or less) returns at once.
void clk_delay(int ms);
// The device's clock in milliseconds, the one keys arrive and frames are
// shown by.
std::uint64_t clk_now_ms();
// Seeds the generator from the time of day (the device's clock).
void clk_randomize();
// Uniform integer 0..n-1 (0 when n <= 0).
int clk_random(int n);
// Sets the generator's state directly (tests).
void clk_seed(std::uint32_t seed);

}  // namespace veld
