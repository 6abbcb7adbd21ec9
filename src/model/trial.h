#pragma once
// How one item was answered, beyond the code chosen: when its screen was
// seen and its answer given, and how the keys came.
#include <cstdint>
#include <optional>

#include "model/wall_time.h"

namespace veld {

struct ItemTrial {
  // When the item's complete screen was first shown; nothing when the answer
  // was taken before any frame showed it (keys typed ahead).
  std::optional<WallTime> shown;
  WallTime answered;             // when the confirming Enter arrived
  std::uint16_t moves = 0;       // keys that moved the highlight
  std::uint16_t keys_ahead = 0;  // keys the menu took that came before the screen was shown
};

}  // namespace veld
