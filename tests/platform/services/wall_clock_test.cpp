// The wall clock's ISO 8601 form, the fixed clock of the replay, the local
// offset of the system clock, and the run id.
#include "platform/services/wall_clock.h"

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <regex>
#include <set>

#include <gtest/gtest.h>

#include "platform/device/device.h"
#include "platform/pc/clock.h"
#include "platform/services/run_id.h"
#include "support/replay_harness.h"

namespace veld {

namespace {

TEST(WallClock, Iso8601BothWays) {
  const struct {
    const char* text;
    std::int64_t unix_ms;
    int offset_min;
  } cases[] = {
      {"1970-01-01T00:00:00+00:00", 0, 0},
      {"2026-12-23T16:10:05+03:00", 1798031405000, 180},
      {"2026-12-23T13:10:05+00:00", 1798031405000, 0},
      {"2026-12-23T08:10:05-05:00", 1798031405000, -300},
      {"2024-02-29T23:59:59+05:30", 1709231399000, 330},
      {"1969-12-31T23:59:59+00:00", -1000, 0},
  };
  for (const auto& c : cases) {
    const std::optional<WallTime> parsed = ParseIso8601(c.text);
    ASSERT_TRUE(parsed) << c.text;
    EXPECT_EQ(parsed->unix_ms, c.unix_ms) << c.text;
    EXPECT_EQ(parsed->utc_offset_min, c.offset_min) << c.text;
    EXPECT_EQ(FormatIso8601(*parsed), c.text);
  }
  // Milliseconds are cut, not rounded: the second has not yet passed.
  EXPECT_EQ(FormatIso8601({1798031405999, 180}), "2026-12-23T16:10:05+03:00");
  EXPECT_EQ(FormatIso8601({-1, 0}), "1969-12-31T23:59:59+00:00");
  // To the millisecond, before the epoch too.
  EXPECT_EQ(FormatIso8601Ms({1798031405042, 180}), "2026-12-23T16:10:05.042+03:00");
  EXPECT_EQ(FormatIso8601Ms({-1, -300}), "1969-12-31T18:59:59.999-05:00");
  EXPECT_EQ(ParseIso8601("2026-12-23T13:10:05Z")->unix_ms, 1798031405000);
}

TEST(WallClock, MalformedTimesAreRefused) {
  for (const char* text : {"", "2026-12-23", "2026-12-23T16:10:05", "2026-12-23 16:10:05+03:00",
                           "2026-02-30T10:00:00+03:00", "2026-12-23T24:00:00+03:00", "2026-12-23T16:10:05+3:00",
                           "2026-12-23T16:10:05+03:00x", "2026-12-23T16:10:05.5+03:00", "2026-13-01T00:00:00Z"}) {
    EXPECT_FALSE(ParseIso8601(text)) << text;
  }
}

// Fixed at a start, the clock advances with the device's (virtual) clock.
TEST(WallClock, TheFixedClockAdvancesWithTheDeviceClock) {
  StartHeadless("");
  const WallTime start = *ParseIso8601("2026-12-23T10:00:00+03:00");
  FixWallClock(start, device::NowMs);
  EXPECT_EQ(ReadWallClock(), start);
  clk_delay(61500);
  EXPECT_EQ(FormatIso8601(ReadWallClock()), "2026-12-23T10:01:01+03:00");
  EXPECT_EQ(ReadWallClock().unix_ms, start.unix_ms + 61500);
  // An earlier moment of the device clock, as a key's arrival gives it.
  EXPECT_EQ(ReadWallClockAt(device::NowMs() - 250, device::NowMs()).unix_ms, start.unix_ms + 61250);
  FixWallClock(std::nullopt, nullptr);
}

// The system clock: now, with the offset of the local time zone.
TEST(WallClock, TheSystemClockGivesNowWithTheLocalOffset) {
  FixWallClock(std::nullopt, nullptr);
  const char* previous = std::getenv("TZ");
  const std::string saved = previous ? previous : "";
  for (const auto& [zone, offset_min] : {std::pair{"UTC0", 0}, {"MSK-3", 180}, {"IST-5:30", 330}, {"EST5", -300}}) {
    ::setenv("TZ", zone, 1);
    ::tzset();
    const auto system_ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    const WallTime now = ReadWallClock();
    EXPECT_EQ(now.utc_offset_min, offset_min) << zone;
    EXPECT_LE(std::llabs(now.unix_ms - system_ms), 2000) << zone;
  }
  if (previous) {
    ::setenv("TZ", saved.c_str(), 1);
  } else {
    ::unsetenv("TZ");
  }
  ::tzset();
}

TEST(RunId, RandomUnlessFixed) {
  FixRunId("");
  const std::regex form("[0-9a-f]{32}");
  std::set<std::string> ids;
  for (int i = 0; i < 20; ++i) {
    const std::string id = MakeRunId();
    EXPECT_TRUE(std::regex_match(id, form)) << id;
    ids.insert(id);
  }
  EXPECT_EQ(ids.size(), 20u) << "one new id per start";

  EXPECT_TRUE(FixRunId("0123456789ABCDEF0123456789abcdef"));
  EXPECT_EQ(MakeRunId(), "0123456789abcdef0123456789abcdef");
  for (const char* bad : {"0123", "0123456789abcdef0123456789abcdeg", "0123456789abcdef0123456789abcdef0"}) {
    EXPECT_FALSE(FixRunId(bad)) << bad;
    EXPECT_EQ(MakeRunId(), "0123456789abcdef0123456789abcdef") << "a malformed id changes nothing";
  }
  FixRunId("");
  EXPECT_NE(MakeRunId(), "0123456789abcdef0123456789abcdef");
}

}  // namespace

}  // namespace veld
