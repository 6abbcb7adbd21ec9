#include "output/real_format.h"

#include <cstdio>
#include <string>

#include <gtest/gtest.h>

namespace veld {

namespace {

struct RealCase {
  double value;
  int width;
  int decimals;
  const char* text;
};

TEST(FormatReal, RoundsHalvesAwayFromZeroAndRightAligns) {
  const RealCase cases[] = {
      {37.5, 4, 0, "  38"},
      {12.5, 4, 0, "  13"},
      {62.5, 4, 0, "  63"},
      {87.5, 4, 0, "  88"},
      {100, 4, 0, " 100"},
      {0, 4, 0, "   0"},
      {9.0 / 14.0 * 100.0, 4, 0, "  64"},
      {5.0 / 14.0 * 100.0, 4, 0, "  36"},
      {0.125, 5, 2, " 0.13"},
      {1.5, 5, 2, " 1.50"},
      {0, 5, 2, " 0.00"},
      {0.375, 5, 2, " 0.38"},
      {24, 5, 2, "24.00"},
      {0.004999, 5, 2, " 0.00"},
      {0.995, 5, 2, " 0.99"},  // the double lies just below the half
      {0.5, 1, 0, "1"},
      {2.5, 1, 0, "3"},
      {0.49999999999999994, 1, 0, "0"},
      {-1.5, 5, 2, "-1.50"},
      {-12.5, 4, 0, " -13"},
      {-0.125, 6, 2, " -0.13"},
      // A text longer than its field takes the room it needs.
      {123456.5, 4, 0, "123457"},
      {1234.567, 5, 2, "1234.57"},
      {1e20, 4, 0, "100000000000000000000"},
  };
  for (const RealCase& c : cases) {
    EXPECT_EQ(FormatReal(c.value, c.width, c.decimals), c.text)
        << c.value << " in " << c.width << " with " << c.decimals;
  }
}

// Every independence index i/e the report can meet, against the exact
// fraction rounded in integers: 100 * i / e, halves up.
TEST(FormatReal, EveryQuotientOfTwoCountsMatchesExactRounding) {
  for (int e = 1; e <= 24; ++e) {
    for (int i = 0; i <= 24; ++i) {
      const int hundredths = (200 * i + e) / (2 * e);
      char expected[16];
      std::snprintf(expected, sizeof expected, "%5s",
                    (std::to_string(hundredths / 100) + "." + std::to_string(hundredths % 100 / 10) +
                     std::to_string(hundredths % 10))
                        .c_str());
      const std::string text = expected;
      EXPECT_EQ(FormatReal(static_cast<double>(i) / static_cast<double>(e), 5, 2), text) << i << "/" << e;
    }
  }
}

}  // namespace

}  // namespace veld
