#pragma once
// A moment of the wall clock: local time with its offset from UTC.
#include <cstdint>

namespace veld {

struct WallTime {
  std::int64_t unix_ms = 0;  // milliseconds since 1970-01-01T00:00:00Z
  int utc_offset_min = 0;    // local time minus UTC
  bool operator==(const WallTime&) const = default;
};

}  // namespace veld
