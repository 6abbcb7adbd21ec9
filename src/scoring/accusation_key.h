#pragma once
// The pictures whose E and I answers show sensitivity to direct accusation,
// in the order the scoring scans them.
#include <algorithm>
#include <array>

namespace veld {

inline constexpr std::array<int, 8> kAccusationPictures = {2, 5, 7, 10, 16, 19, 21, 17};

constexpr bool IsAccusationPicture(int picture) {
  return std::find(kAccusationPictures.begin(), kAccusationPictures.end(), picture) != kAccusationPictures.end();
}

}  // namespace veld
