#pragma once
#include <cstdint>

namespace veld {

// Which of three values leads: one of them alone, or two equal ones above
// the third.
using LeaderCode = std::uint8_t;
constexpr LeaderCode kLeaderFirst = 1, kLeaderSecond = 2, kLeaderThird = 3;
constexpr LeaderCode kLeadersFirstSecond = 12, kLeadersFirstThird = 13, kLeadersSecondThird = 23;

// The largest of three values; of equal ones the later.
LeaderCode PickLargest(std::int16_t first, std::int16_t second, std::int16_t third);
// The leader of three values, a pair of equal values when they are above
// the third; three equal values give kLeadersSecondThird.
LeaderCode CompareThree(std::int16_t first, std::int16_t second, std::int16_t third);

}  // namespace veld
