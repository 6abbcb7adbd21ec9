/*
 * Turns a key value into a menu step and judges early keys, without touching screen or keyboard;
 * the caller applies the result.
 */
#include "items/menu_keys.h"

#include "platform/pc/keyboard.h"

namespace veld {

MenuStep MenuKeyStep(int position, std::uint8_t key) {
  switch (key) {
    case kKeyEsc: return {MenuAction::Escape, position};
    case kScanDown: return {MenuAction::Move, position == kMenuLines ? 1 : position + 1};
    case kScanUp: return {MenuAction::Move, position == 1 ? kMenuLines : position - 1};
    case kKeyEnter: return {MenuAction::Confirm, position};
    default: return {MenuAction::Ignore, position};
  }
}

bool TypedAhead(std::uint64_t arrived_ms, std::optional<std::uint64_t> shown_ms) {
  return !shown_ms || arrived_ms < *shown_ms;
}

}  // namespace veld
