#pragma once
// The random generator's seed from the time of day (device.h's
// TimeOfDaySeed), for the devices with a real clock.
#include <cstdint>

namespace veld {

// The system clock's microseconds, mixed so that nearby starts differ in
// every bit.
std::uint32_t SeedFromSystemClock();

}  // namespace veld
