#include "items/menu_keys.h"

namespace veld {

namespace {
constexpr std::uint8_t kDown = 80;  // Down arrow's scan code, also 'P'
constexpr std::uint8_t kUp = 72;    // Up arrow's scan code, also 'H'
constexpr std::uint8_t kEnter = 13;
constexpr std::uint8_t kEsc = 27;
}  // namespace

MenuStep MenuKeyStep(int position, std::uint8_t key) {
  switch (key) {
    case kEsc: return {MenuAction::Escape, position};
    case kDown: return {MenuAction::Move, position == kMenuLines ? 1 : position + 1};
    case kUp: return {MenuAction::Move, position == 1 ? kMenuLines : position - 1};
    case kEnter: return {MenuAction::Confirm, position};
    default: return {MenuAction::Ignore, position};
  }
}

}  // namespace veld
