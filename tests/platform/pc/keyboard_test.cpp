#include "platform/pc/keyboard.h"

#include <gtest/gtest.h>

#include "platform/device/device.h"
#include "platform/pc/clock.h"
#include "support/fresh_platform.h"

namespace veld {

namespace {

// A key keeps the time it arrived at, however long it waits in the queue:
// response times are taken at the arrival of the confirming Enter, not when
// the program gets round to reading it.
TEST(Keyboard, AKeyKeepsItsArrivalTimeUntilItIsRead) {
  StartHeadless("");
  const std::uint64_t start_ms = device::NowMs();
  kbd_push_char('a');
  clk_delay(250);
  kbd_push_char(kKeyEnter, start_ms + 200);  // stamped by the device, as a window's message is
  kbd_push_extended(72);
  clk_delay(350);
  ASSERT_EQ(device::NowMs(), start_ms + 600);

  EXPECT_EQ(kbd_read(), 'a');
  EXPECT_EQ(kbd_last_arrival_ms(), start_ms);
  EXPECT_EQ(kbd_read(), kKeyEnter);
  EXPECT_EQ(kbd_last_arrival_ms(), start_ms + 200);
  EXPECT_EQ(kbd_read(), 0);
  EXPECT_EQ(kbd_read(), 72);
  EXPECT_EQ(kbd_last_arrival_ms(), start_ms + 250);
}

}  // namespace

}  // namespace veld
