/*
 * Reduces the protocol's response codes to factor counts, then adds these up in two ways, by line
 * and by type. Two percentages are read from the protocol directly, each over its own list of
 * pictures. All results go into the run state.
 */
#include "scoring/tally.h"

#include <array>
#include <cstdint>
#include <string_view>

#include "scoring/accusation_key.h"
#include "scoring/conformity_key.h"

namespace veld {

// The factor is the code's position in kResponseCodes plus 1, so that table must keep the order of
// Factor.
int FactorOf(ResponseCode code) {
  for (std::size_t n = 0; n < kResponseCodes.size(); ++n) {
    if (kResponseCodes[n] == code) return static_cast<int>(n) + 1;
  }
  return 0;
}

void TallyFactors(RunState& state) {
  FactorCounts& counts = state.Counts;
  counts = {};
  for (int picture = 1; picture <= kPictureCount; ++picture) {
    const int factor = FactorOf(state.Protocol[picture]);
    // A byte that is no code is left out, so the counts may add up to less than the number of
    // pictures.
    if (factor != 0) ++counts[factor];
  }

  ProfileTotals& totals = state.Totals;
  // Each total is at most 24, the number of pictures.
  const auto sum = [&](Factor a, Factor b, Factor c) {
    return static_cast<std::uint8_t>(counts[a] + counts[b] + counts[c]);
  };
  totals[kLineE] = sum(kEPrime, kE, kESmall);
  totals[kLineI] = sum(kIPrime, kI, kISmall);
  totals[kLineM] = sum(kMPrime, kM, kMSmall);
  totals[kTypeOD] = sum(kEPrime, kIPrime, kMPrime);
  totals[kTypeED] = sum(kE, kI, kM);
  totals[kTypeNP] = sum(kESmall, kISmall, kMSmall);

  std::uint8_t accused_e = 0;
  std::uint8_t accused_i = 0;
  for (const int picture : kAccusationPictures) {
    if (state.Protocol[picture] == 'E') ++accused_e;
    if (state.Protocol[picture] == 'I') ++accused_i;
  }
  // Integer percent first, then the division, so the halves come out exact.
  const int accused_percent = (accused_e + accused_i) * 100;
  // Three matches among the 8 pictures give 300 / 8 = 37.5.
  state.AccusationSensitivity = static_cast<double>(accused_percent) / 8.0;

  double points = 0.0;
  for (const ConformityEntry& entry : kGroupConformityKey) {
    if (AgreesWithGroup(entry, state.Protocol[entry.picture])) points += 1.0;
  }
  // One point at most per entry: 7 of the 14 give 50.
  state.GroupConformity = points / 14.0 * 100.0;
}

}  // namespace veld
