/*
 * Checks scoring on 20000 random protocols instead of worked examples. Each run draws a protocol,
 * passes it to TallyFactors and then to ChooseInterpretations, which works from the counts and
 * totals the tally left in the same RunState, so the two calls must keep this order. The
 * assertions are relations between counts, totals, indices and slots that hold whatever was drawn,
 * so no expected profile has to be computed.
 */
#include <cmath>
#include <cstdint>
#include <random>
#include <set>

#include <gtest/gtest.h>

#include "scoring/interpretation.h"
#include "scoring/tally.h"
#include "scoring_helpers.h"

namespace veld {

namespace {

// The paragraphs each slot may hold; slots not listed are never filled.
const std::set<int> kAllowed[31] = {
    {},
    {1, 2, 3},
    {},
    {4, 5, 6},
    {},
    {7},
    {},
    {},
    {7, 8, 9},
    {8, 10, 11, 12},
    {13, 14},
    {15, 18},
    {16, 17},
    {19},
    {},
    {20, 21},
    {22, 23, 24, 25},
    {26, 27},
    {28, 29, 30, 31},
    {},
    {32, 35},
    {33, 34},
    {},
    {36, 37},
    {},
    {38},
    {39, 40},
    {},
    {},
    {},
    {},
};

// A protocol drawn with uneven weights, so that raised and low counts of
// every factor occur often; now and then a few bytes are no codes.
ResponseProtocol RandomProtocol(std::mt19937& random) {
  std::uint32_t weights[9];
  std::uint32_t sum = 0;
  // Drawn again while all nine weights are zero, since a zero sum would make the later random() %
  // sum a division by zero.
  while (sum == 0) {
    sum = 0;
    for (std::uint32_t& w : weights) sum += (w = random() % 8);
  }
  const bool with_invalid = random() % 10 == 0;
  ResponseProtocol protocol;
  for (std::size_t picture = 1; picture <= 24; ++picture) {
    if (with_invalid && random() % 6 == 0) {
      const std::uint8_t junk[] = {0, 'T', 'S', 'W', 'x', ' ', 0x89, 0xff};
      protocol[picture] = junk[random() % 8];
      continue;
    }
    // Walks the cumulative weights: with weights 2, 0, 5 and pick 3, the 2 is subtracted, the 0 is
    // stepped over, and 1 < 5 stops at f = 2. As pick starts below sum, f cannot run past the
    // ninth weight.
    std::uint32_t pick = random() % sum;
    std::size_t f = 0;
    while (pick >= weights[f]) pick -= weights[f++];
    protocol[picture] = kResponseCodes[f];
  }
  return protocol;
}

TEST(Scoring, HoldsItsInvariantsOverRandomProtocols) {
  // The fixed seed and plain modulo draws repeat the same protocols, so the run number in the
  // trace identifies a failing one.
  std::mt19937 random(20240611);
  const std::set<int> valid(kResponseCodes.begin(), kResponseCodes.end());
  for (int run = 0; run < 20000; ++run) {
    RunState state;
    state.Protocol = RandomProtocol(random);
    TallyFactors(state);
    ChooseInterpretations(state);
    const FactorCounts& n = state.Counts;
    const ProfileTotals& t = state.Totals;
    SCOPED_TRACE("run " + std::to_string(run));

    int answered = 0;
    for (std::size_t picture = 1; picture <= 24; ++picture) answered += valid.count(state.Protocol[picture]);
    int count_sum = 0;
    for (std::size_t f = 1; f <= 9; ++f) count_sum += n[f];
    ASSERT_EQ(count_sum, answered);
    // Every factor belongs to one line and one type, so both groups of three totals split the same
    // count.
    ASSERT_EQ(t[kLineE] + t[kLineI] + t[kLineM], count_sum);
    ASSERT_EQ(t[kTypeOD] + t[kTypeED] + t[kTypeNP], count_sum);

    ASSERT_GE(state.AccusationSensitivity, 0.0);
    ASSERT_LE(state.AccusationSensitivity, 100.0);
    ASSERT_EQ(std::fmod(state.AccusationSensitivity, 12.5), 0.0);
    ASSERT_GE(state.GroupConformity, 0.0);
    ASSERT_LE(state.GroupConformity, 100.0);
    if (n[kESmall] == 0) {
      ASSERT_EQ(state.IndependenceIndex, 100.0);
    } else {
      // With at least one e among 24 answers the quotient is at most 23, so 100 remains the mark
      // of a protocol without e.
      ASSERT_LT(state.IndependenceIndex, 100.0);
      ASSERT_EQ(state.IndependenceIndex, static_cast<double>(n[kISmall]) / n[kESmall]);
    }

    ASSERT_NE(state.Slots[1], 0);
    ASSERT_NE(state.Slots[3], 0);
    for (int slot = 1; slot <= 30; ++slot) {
      const int paragraph = state.Slots[slot];
      if (paragraph != 0) {
        ASSERT_EQ(kAllowed[slot].count(paragraph), 1u) << "slot " << slot << " holds " << paragraph;
      }
    }

    // Of two factors that met in a dominance test, at least one slot group
    // ends up empty: no rule after a test writes into its loser's group.
    const auto group_empty = [&](int first, int last) {
      for (int slot = first; slot <= last; ++slot) {
        if (state.Slots[slot] != 0) return false;
      }
      return true;
    };
    const bool Ep = n[kEPrime] > 3, E = n[kE] > 5, e = n[kESmall] > 5, Ip = n[kIPrime] > 1, i = n[kISmall] > 5,
               Mp = n[kMPrime] > 3, m = n[kMSmall] > 1;
    // The loser depends on the counts, so the check accepts either group as the empty one.
    if (Ip && E) {
      ASSERT_TRUE(group_empty(13, 13) || group_empty(8, 10));
    }
    if (Ip && e) {
      ASSERT_TRUE(group_empty(13, 13) || group_empty(11, 12));
    }
    if (Ep && Ip) {
      ASSERT_TRUE(group_empty(5, 7) || group_empty(13, 13));
    }
    if (Ep && i) {
      ASSERT_TRUE(group_empty(5, 7) || group_empty(17, 19));
    }
    // Two I' answers suffice for the other I' tests, but this one needs three.
    if (Mp && n[kIPrime] > 2) {
      ASSERT_TRUE(group_empty(20, 21) || group_empty(13, 13));
    }
    if (Ep && m) {
      ASSERT_TRUE(group_empty(5, 7) || group_empty(25, 26));
    }
    if (E && m) {
      ASSERT_TRUE(group_empty(8, 10) || group_empty(25, 26));
    }
  }
}

}  // namespace

}  // namespace veld
