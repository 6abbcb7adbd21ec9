#include "platform/device/pacing.h"

#include <gtest/gtest.h>

#include "platform/pc/graphics.h"
#include "support/fresh_platform.h"

namespace veld {

namespace {

// A clock that moves only when the pacer sleeps or the test says so.
std::uint64_t clock_us = 0;
int presents = 0;

PacingHooks FakeHooks() {
  return PacingHooks{
      [] { return clock_us; },
      [] {},
      [](std::uint64_t us) { clock_us += us == kSleepForever ? 1'000'000 : us; },
      [] { ++presents; },
      [] { return std::uint64_t{16'000}; },
  };
}

class PacingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    StartHeadless("");
    clock_us = 1'000'000;
    presents = 0;
  }
  Pacer pacer_{FakeHooks()};
};

// Delays that follow one another keep one timeline: what the program spends
// between them (drawing the next note's picture) comes out of the next delay,
// so a melody of 10 ms notes ends on time.
TEST_F(PacingTest, DelaysThatFollowOneAnotherKeepOneTimeline) {
  const std::uint64_t start_us = clock_us;
  for (int note = 1; note <= 5; ++note) {
    pacer_.Delay(10);
    EXPECT_EQ(clock_us, start_us + static_cast<std::uint64_t>(note) * 10'000) << "note " << note;
    clock_us += 700;  // the work between two notes
  }
}

// A delay that starts long after the last one ended starts a timeline of
// its own: the pause before it is no debt to make up.
TEST_F(PacingTest, ADelayAfterAPauseStartsAnew) {
  pacer_.Delay(10);
  clock_us += 50'000;
  const std::uint64_t before_us = clock_us;
  pacer_.Delay(10);
  EXPECT_EQ(clock_us, before_us + 10'000);
}

// A changed screen is shown before the program sleeps, and only once while
// nothing changes.
TEST_F(PacingTest, AChangedScreenIsShownOnceBeforeTheWait) {
  pacer_.Opened();
  gr_clear();
  pacer_.WaitForInput(5);
  EXPECT_EQ(presents, 1);
  clock_us += 100'000;
  pacer_.WaitForInput(5);
  EXPECT_EQ(presents, 1) << "nothing changed";
  gr_put_pixel(1, 1, 4);
  pacer_.WaitForInput(5);
  EXPECT_EQ(presents, 2);
}

}  // namespace

}  // namespace veld
