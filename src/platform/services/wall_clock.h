#pragma once
// The wall clock: local time with its offset from UTC, for the moments a
// subject starts and ends. The replay can fix it at a given start, from
// which it advances with the replay's virtual clock.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "model/wall_time.h"

namespace veld {

// Now: the system's clock and local offset, or the fixed clock.
WallTime ReadWallClock();
// From now on the wall clock reads `start` and advances with `clock_ms` (the
// replay's virtual clock, in milliseconds); nothing: the system's clock again.
void FixWallClock(std::optional<WallTime> start, std::uint64_t (*clock_ms)());

// The wall clock's reading at an earlier moment `then_ms` of a millisecond
// clock that reads `now_ms` now (the device's: a key's arrival, a frame's
// present).
WallTime ReadWallClockAt(std::uint64_t then_ms, std::uint64_t now_ms);

// "2026-12-23T16:10:05+03:00": local time to the second, with the offset.
std::string FormatIso8601(const WallTime& time);
// "2026-12-23T16:10:05.042+03:00": the same to the millisecond.
std::string FormatIso8601Ms(const WallTime& time);
// The same form back (or "Z" for a zero offset); nothing when malformed.
std::optional<WallTime> ParseIso8601(std::string_view text);

}  // namespace veld
