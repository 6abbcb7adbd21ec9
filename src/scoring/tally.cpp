#include "scoring/tally.h"

#include <array>
#include <cstdint>
#include <string_view>

namespace veld {

namespace {

// Pictures whose E and I answers show sensitivity to direct accusation.
constexpr std::array<int, 8> kAccusationPictures = {2, 5, 7, 10, 16, 19, 21, 17};

struct ConformityEntry {
  int picture;
  std::string_view scoring_codes;
};

// The answers that agree with the group on 14 of the pictures.
constexpr std::array<ConformityEntry, 14> kGroupConformityKey = {{
    {1, "wEM"},
    {2, "I"},
    {5, "i"},
    {6, "e"},
    {7, "E"},
    {10, "E"},
    {12, "Em"},
    {13, "e"},
    {15, "t"},
    {16, "EI"},
    {18, "te"},
    {19, "I"},
    {22, "w"},
    {24, "w"},
}};

// The factor a code stands for, or 0 for a byte that is no code.
int FactorOf(ResponseCode code) {
  for (std::size_t n = 0; n < kResponseCodes.size(); ++n) {
    if (kResponseCodes[n] == code) return static_cast<int>(n) + 1;
  }
  return 0;
}

}  // namespace

void TallyFactors(RunState& state) {
  FactorCounts& counts = state.Counts;
  counts = {};
  for (std::size_t picture = 1; picture <= 24; ++picture) {
    const int factor = FactorOf(state.Protocol[picture]);
    if (factor != 0) ++counts[factor];
  }

  ProfileTotals& totals = state.Totals;
  totals[kLineE] = counts[kEPrime] + counts[kE] + counts[kESmall];
  totals[kLineI] = counts[kIPrime] + counts[kI] + counts[kISmall];
  totals[kLineM] = counts[kMPrime] + counts[kM] + counts[kMSmall];
  totals[kTypeOD] = counts[kEPrime] + counts[kIPrime] + counts[kMPrime];
  totals[kTypeED] = counts[kE] + counts[kI] + counts[kM];
  totals[kTypeNP] = counts[kESmall] + counts[kISmall] + counts[kMSmall];

  std::uint8_t accused_e = 0;
  std::uint8_t accused_i = 0;
  for (const int picture : kAccusationPictures) {
    if (state.Protocol[picture] == 'E') ++accused_e;
    if (state.Protocol[picture] == 'I') ++accused_i;
  }
  // Integer percent first, then the division, so the halves come out exact.
  const int accused_percent = (accused_e + accused_i) * 100;
  state.AccusationSensitivity = static_cast<double>(accused_percent) / 8.0;

  double points = 0.0;
  for (const ConformityEntry& entry : kGroupConformityKey) {
    const ResponseCode code = state.Protocol[entry.picture];
    if (entry.scoring_codes.find(static_cast<char>(code)) != std::string_view::npos) {
      points += 1.0;
    }
  }
  state.GroupConformity = points / 14.0 * 100.0;
}

}  // namespace veld
