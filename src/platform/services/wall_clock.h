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

// The wall clock's reading at an earlier moment of the device's clock (a
// key's arrival, a frame's present).
WallTime clk_wall_time_at(std::uint64_t device_ms);

// "2026-12-23T16:10:05+03:00": local time to the second, with the offset.
std::string FormatIso8601(const WallTime& time);
// "2026-12-23T16:10:05.042+03:00": the same to the millisecond.
std::string FormatIso8601Ms(const WallTime& time);
// The same form back (or "Z" for a zero offset); nothing when malformed.
std::optional<WallTime> ParseIso8601(std::string_view text);

}  // namespace veld
