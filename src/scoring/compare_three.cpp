#include "scoring/interpretation.h"

namespace veld {

LeaderCode PickLargest(std::int16_t first, std::int16_t second, std::int16_t third) {
  if (first > second) return first > third ? 1 : 3;
  return second > third ? 2 : 3;
}

LeaderCode CompareThree(std::int16_t first, std::int16_t second, std::int16_t third) {
  // The later equality wins, so three equal values give 23.
  LeaderCode code = 0;
  if (first == second) code = 12;
  if (first == third) code = 13;
  if (second == third) code = 23;
  if (code == 0) code = PickLargest(first, second, third);
  // A pair of equal values is the leader only if the odd one is lower.
  if (code == 12 && first < third) code = 3;
  if (code == 13 && first < second) code = 2;
  if (code == 23 && first > second) code = 1;
  return code;
}

}  // namespace veld
