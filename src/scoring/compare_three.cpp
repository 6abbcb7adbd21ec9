#include "scoring/compare_three.h"

namespace veld {

LeaderCode PickLargest(std::int16_t first, std::int16_t second, std::int16_t third) {
  if (first > second) return first > third ? kLeaderFirst : kLeaderThird;
  return second > third ? kLeaderSecond : kLeaderThird;
}

LeaderCode CompareThree(std::int16_t first, std::int16_t second, std::int16_t third) {
  // The later equality wins, so three equal values give 23.
  LeaderCode code = 0;
  if (first == second) code = kLeadersFirstSecond;
  if (first == third) code = kLeadersFirstThird;
  if (second == third) code = kLeadersSecondThird;
  if (code == 0) code = PickLargest(first, second, third);
  // A pair of equal values is the leader only if the odd one is lower.
  if (code == kLeadersFirstSecond && first < third) code = kLeaderThird;
  if (code == kLeadersFirstThird && first < second) code = kLeaderSecond;
  if (code == kLeadersSecondThird && first > second) code = kLeaderFirst;
  return code;
}

}  // namespace veld
