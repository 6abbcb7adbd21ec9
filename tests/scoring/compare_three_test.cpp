#include "scoring/compare_three.h"

#include <cstdint>

#include <gtest/gtest.h>

namespace veld {

namespace {

struct ThreeCase {
  int first, second, third;
  int expected;
};

TEST(CompareThree, NamesTheLeaderAndReportsTies) {
  const ThreeCase cases[] = {
      // Strict leader in every position.
      {1, 2, 3, 3},
      {3, 2, 1, 1},
      {2, 3, 1, 2},
      {1, 3, 2, 2},
      {2, 1, 3, 3},
      {3, 1, 2, 1},
      // All equal: the last equality test wins.
      {5, 5, 5, 23},
      {0, 0, 0, 23},
      {-4, -4, -4, 23},
      // A pair of equal largest values.
      {2, 2, 1, 12},
      {3, 1, 3, 13},
      {1, 2, 2, 23},
      {-2, -2, -5, 12},
      {-1, -5, -1, 13},
      {-5, -2, -2, 23},
      // A pair of equal values below the third: the third leads alone.
      {2, 2, 3, 3},
      {1, 3, 1, 2},
      {3, 2, 2, 1},
      {-3, -3, 0, 3},
      {-3, 0, -3, 2},
      {0, -3, -3, 1},
      // Signed comparisons: unsigned ones would put the negatives on top.
      {-7, 2, 0, 2},
      {-1, -3, -2, 1},
      {-1, 0, 0, 23},
      {0, -1, -1, 1},
      {INT16_MIN, INT16_MAX, 0, 2},
      {INT16_MAX, INT16_MIN, INT16_MIN, 1},
  };
  for (const ThreeCase& c : cases) {
    EXPECT_EQ(CompareThree(static_cast<std::int16_t>(c.first), static_cast<std::int16_t>(c.second),
                           static_cast<std::int16_t>(c.third)),
              c.expected)
        << "(" << c.first << ", " << c.second << ", " << c.third << ")";
  }
}

TEST(PickLargest, NamesTheLargestOfThreeDifferentValues) {
  const ThreeCase cases[] = {
      {1, 2, 3, 3}, {3, 2, 1, 1},  {2, 3, 1, 2},    {1, 3, 2, 2},    {2, 1, 3, 3},
      {3, 1, 2, 1}, {-7, 2, 0, 2}, {-1, -3, -2, 1}, {-9, -8, -7, 3},
  };
  for (const ThreeCase& c : cases) {
    EXPECT_EQ(PickLargest(static_cast<std::int16_t>(c.first), static_cast<std::int16_t>(c.second),
                          static_cast<std::int16_t>(c.third)),
              c.expected)
        << "(" << c.first << ", " << c.second << ", " << c.third << ")";
  }
}

}  // namespace

}  // namespace veld
