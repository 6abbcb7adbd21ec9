#include "items/menu_keys.h"

#include <gtest/gtest.h>

namespace veld {

namespace {

struct KeyCase {
  int position;
  std::uint8_t key;
  MenuAction action;
  int new_position;
};

TEST(MenuKeyStep, MovesWrapsConfirmsAndEscapes) {
  const KeyCase cases[] = {
      {1, 80, MenuAction::Move, 2},                                     // Down
      {8, 80, MenuAction::Move, 9},    {9, 80, MenuAction::Move, 1},    // wraps to the top
      {5, 72, MenuAction::Move, 4},                                     // Up
      {2, 72, MenuAction::Move, 1},    {1, 72, MenuAction::Move, 9},    // wraps to the bottom
      {1, 13, MenuAction::Confirm, 1},                                  // Enter
      {7, 13, MenuAction::Confirm, 7}, {4, 27, MenuAction::Escape, 4},  // Esc
  };
  for (const KeyCase& c : cases) {
    const MenuStep step = MenuKeyStep(c.position, c.key);
    EXPECT_EQ(step.action, c.action) << "position " << c.position << ", key " << int(c.key);
    EXPECT_EQ(step.position, c.new_position) << "position " << c.position << ", key " << int(c.key);
  }
}

TEST(MenuKeyStep, OtherKeysLeaveThePositionAlone) {
  // Left, Right, Home, End, PgUp, PgDn, digits, small p and h, other letters,
  // a Cyrillic letter, Tab, Backspace, Space, and the 0 of an extended key.
  const std::uint8_t keys[] = {75, 77, 71, 79, 73, 81, '0', '9', 'p', 'h', 'A', 'Q', 0x8F, 9, 8, ' ', 0, 255};
  for (const int position : {1, 5, 9}) {
    for (const std::uint8_t key : keys) {
      const MenuStep step = MenuKeyStep(position, key);
      EXPECT_EQ(step.action, MenuAction::Ignore) << "key " << int(key);
      EXPECT_EQ(step.position, position) << "key " << int(key);
    }
  }
}

// A key is typed ahead when the menu takes it before any frame showed the
// item, or when it arrived before that frame; one that came with or after
// the frame is not.
TEST(TypedAhead, ByArrivalAgainstTheFirstFrame) {
  EXPECT_TRUE(TypedAhead(500, std::nullopt));
  EXPECT_TRUE(TypedAhead(499, 500));
  EXPECT_FALSE(TypedAhead(500, 500));
  EXPECT_FALSE(TypedAhead(501, 500));
  EXPECT_TRUE(TypedAhead(0, 1));
}

}  // namespace

}  // namespace veld
