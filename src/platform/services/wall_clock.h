#pragma once
// The wall clock: local time with its offset from UTC, for the moments a
// subject starts and ends. The replay can fix it at a given start, from
// which it advances with the device's (virtual) clock.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "model/wall_time.h"

namespace veld {

// Now: the system's clock and local offset, or the fixed clock.
WallTime clk_wall_time();
// From now on the wall clock reads `start` and advances with the device's
// clock; nothing: the system's clock again.
void clk_fix_wall_clock(std::optional<WallTime> start);

// "2026-12-23T16:10:05+03:00": local time to the second, with the offset.
std::string FormatIso8601(const WallTime& time);
// The same form back (or "Z" for a zero offset); nothing when malformed.
std::optional<WallTime> ParseIso8601(std::string_view text);

}  // namespace veld
