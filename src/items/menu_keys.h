#pragma once
// The answer menu's reaction to one key value, kept apart from the drawing so
// that it can be checked on its own.
#include <cstdint>
#include <optional>

#include "model/protocol.h"

namespace veld {

enum class MenuAction { Move, Confirm, Escape, Ignore };

struct MenuStep {
  MenuAction action;
  int position;  // 1..kMenuLines, the highlighted line after the key
};

constexpr int kMenuLines = kItemLines;

// `key` is the one value the menu looks at: a character code, or the scan
// code that follows the 0 of an extended key. The two are not told apart, so
// capital P (80) and H (72) move like Down and Up.
MenuStep MenuKeyStep(int position, std::uint8_t key);

// A key typed ahead of the item: taken before any frame showed the item's
// screen, or arrived (device clock) before the frame that first showed it.
bool TypedAhead(std::uint64_t arrived_ms, std::optional<std::uint64_t> shown_ms);

}  // namespace veld
