#include "scoring/interpretation.h"

#include <array>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "scoring/tally.h"
#include "scoring_helpers.h"

namespace veld {

namespace {

// Tallies a protocol with the given counts and chooses its paragraphs, with
// slots and index holding leftovers of an earlier subject.
RunState Interpret(const Nine& counts) {
  RunState state;
  state.Protocol = ProtocolWithCounts(counts);
  for (std::size_t slot = 1; slot <= 30; ++slot) state.Slots[slot] = 99;
  state.IndependenceIndex = -1.0;
  TallyFactors(state);
  ChooseInterpretations(state);
  return state;
}

struct WorkedCase {
  const char* name;
  Nine counts;                             // E', E, e, I', I, i, M', M, m
  std::vector<std::pair<int, int>> slots;  // (slot, paragraph) of every filled slot
  double independence;
};

TEST(ChooseInterpretations, WorkedProfiles) {
  const WorkedCase cases[] = {
      {"24 x E",
       {0, 24, 0, 0, 0, 0, 0, 0, 0},
       {{1, 1}, {3, 5}, {8, 8}, {11, 18}, {15, 21}, {17, 27}, {20, 35}, {23, 37}},
       100.0},
      {"24 x t",
       {24, 0, 0, 0, 0, 0, 0, 0, 0},
       {{1, 1}, {3, 4}, {5, 7}, {8, 9}, {9, 10}, {11, 18}, {15, 21}, {17, 27}, {18, 28}, {20, 35}, {23, 37}},
       100.0},
      {"24 x w",
       {0, 0, 0, 0, 0, 0, 24, 0, 0},
       {{1, 3}, {3, 4}, {8, 9}, {11, 18}, {15, 21}, {17, 27}, {20, 32}, {23, 37}},
       100.0},
      {"threes and twos", {3, 3, 3, 3, 3, 3, 2, 2, 2}, {{1, 2}, {3, 4}, {13, 19}, {25, 38}, {26, 40}}, 1.0},
      // Rule 13 empties slot 12; I' prevails over E and e; m over E' and E.
      {"four dominance tests",
       {4, 6, 6, 3, 0, 0, 0, 0, 5},
       {{1, 1}, {3, 6}, {13, 19}, {15, 21}, {17, 27}, {18, 28}, {20, 35}, {23, 37}, {25, 38}, {26, 40}},
       0.0},
      {"I, i, M' and M raised",
       {0, 1, 2, 2, 5, 6, 4, 4, 0},
       {{1, 2},
        {3, 6},
        {8, 9},
        {9, 12},
        {11, 18},
        {13, 19},
        {15, 20},
        {16, 25},
        {17, 26},
        {18, 31},
        {20, 32},
        {21, 33},
        {23, 36}},
       3.0},
      {"i level with e",
       {2, 4, 8, 1, 1, 8, 0, 0, 0},
       {{1, 1}, {3, 6}, {11, 15}, {17, 26}, {18, 29}, {20, 35}, {23, 37}},
       1.0},
      // E' prevails over I' and over m.
      {"E' raised alone", {6, 2, 2, 2, 2, 4, 2, 2, 2}, {{1, 2}, {3, 4}, {5, 7}, {11, 18}}, 2.0},
      // Paragraph 8 in slots 8 and 9; rule 37 empties slot 23.
      {"E and M raised", {0, 6, 4, 1, 2, 4, 2, 4, 1}, {{1, 2}, {3, 6}, {8, 8}, {9, 8}, {10, 13}}, 1.0},
      // Rule 8 replaces rule 3's paragraph 14 by 13.
      {"E', E and M raised", {4, 6, 2, 1, 2, 4, 1, 4, 0}, {{1, 1}, {3, 5}, {8, 7}, {9, 8}, {10, 13}, {11, 18}}, 2.0},
      // Rule 3 moves paragraph 7 to slot 8; rule 15 (I' over E) empties it.
      {"E', E and I' raised", {4, 6, 4, 3, 2, 3, 1, 1, 0}, {{1, 1}, {3, 4}, {13, 19}}, 0.75},
      // Two I' answers: raised for rule 14, too few for rule 34.
      {"M' raised, I' 2", {2, 3, 4, 2, 2, 4, 5, 2, 0}, {{1, 2}, {3, 4}, {13, 19}, {20, 32}}, 1.0},
      // Rule 34 on equal deviations: M' has the larger count and prevails.
      {"M' 5 and I' 3", {2, 3, 4, 3, 1, 4, 5, 2, 0}, {{1, 2}, {3, 4}, {20, 32}}, 1.0},
      {"M' 4 and I' 4", {2, 3, 4, 4, 1, 4, 4, 2, 0}, {{1, 2}, {3, 4}, {13, 19}}, 1.0},
      // Rule 12 without rule 10 keeps paragraph 17, and the reverse keeps 16.
      {"e raised with I", {2, 3, 6, 1, 4, 3, 2, 2, 1}, {{1, 2}, {3, 6}, {11, 15}, {12, 17}, {15, 20}, {16, 23}}, 0.5},
      {"e raised with E", {1, 6, 6, 1, 3, 3, 2, 1, 1}, {{1, 1}, {3, 6}, {8, 8}, {11, 15}, {12, 16}}, 0.5},
      // Rule 30 on equal deviations: i has the larger count and prevails.
      {"E' 5 and i 7", {5, 2, 3, 1, 1, 7, 2, 2, 1}, {{1, 2}, {3, 6}, {17, 26}}, 7.0 / 3.0},
      // Rules 10 and 12 both fire and no dominance test clears slot 12.
      {"rule 13 alone empties slot 12",
       {0, 6, 6, 1, 4, 3, 2, 1, 1},
       {{1, 1}, {3, 6}, {8, 8}, {11, 15}, {15, 20}, {16, 23}},
       0.5},
      // Rules that no later rule overrides here.
      {"E low with I raised",
       {2, 1, 4, 1, 5, 4, 3, 2, 2},
       {{1, 2}, {3, 6}, {8, 9}, {9, 11}, {15, 20}, {25, 38}, {26, 40}},
       1.0},
      {"I and M raised", {2, 3, 4, 1, 4, 3, 2, 4, 1}, {{1, 2}, {3, 6}, {15, 20}, {16, 22}, {23, 36}}, 0.75},
      {"I and E' raised", {4, 3, 4, 1, 4, 3, 2, 2, 1}, {{1, 2}, {3, 6}, {5, 7}, {15, 20}, {16, 24}}, 0.75},
      {"i and E raised", {2, 6, 3, 1, 2, 6, 2, 1, 1}, {{1, 2}, {3, 6}, {8, 8}, {17, 26}, {18, 30}}, 2.0},
      {"i and e raised, not level", {1, 3, 6, 1, 2, 7, 2, 1, 1}, {{1, 2}, {3, 6}, {11, 15}, {17, 26}}, 7.0 / 6.0},
      // Rule 43 on equal deviations: E has the larger count and prevails.
      {"M' and E raised", {1, 6, 3, 1, 2, 3, 4, 2, 2}, {{1, 3}, {3, 6}, {8, 8}, {20, 32}, {21, 34}}, 1.0},
      {"m raised alone", {3, 3, 4, 1, 3, 4, 1, 3, 2}, {{1, 2}, {3, 6}, {25, 38}}, 1.0},
      {"m and e raised",
       {2, 2, 6, 1, 3, 2, 3, 3, 2},
       {{1, 3}, {3, 6}, {11, 15}, {12, 17}, {17, 27}, {25, 38}, {26, 39}},
       1.0 / 3.0},
      {"m and M raised", {3, 3, 4, 1, 3, 4, 0, 4, 2}, {{1, 2}, {3, 6}, {20, 35}, {23, 36}, {25, 38}, {26, 40}}, 1.0},
  };
  for (const WorkedCase& c : cases) {
    SCOPED_TRACE(c.name);
    const RunState state = Interpret(c.counts);
    EXPECT_EQ(SlotsOf(state), SlotsFrom(c.slots));
    EXPECT_EQ(state.IndependenceIndex, c.independence);
  }
}

TEST(ChooseInterpretations, LeadingLineAndTypeSettleTiesOnTheTotals) {
  struct TieCase {
    std::array<int, 6> totals;  // lines E, I, M, then types OD, ED, NP
    int slot1, slot3;
  };
  const TieCase cases[] = {
      // E and I level above M; OD and ED level above NP.
      {{12, 8, 4, 8, 13, 3}, 1, 5},
      // E and M level above I; OD and NP level above ED.
      {{12, 4, 9, 8, 7, 9}, 1, 6},
      // I and M level above E; ED and NP level above OD.
      {{4, 10, 11, 2, 14, 10}, 3, 5},
      // All three level.
      {{11, 7, 8, 6, 11, 7}, 3, 5},
      // A level pair below the third.
      {{10, 6, 9, 7, 12, 5}, 3, 5},
      {{13, 7, 4, 5, 10, 9}, 1, 6},
      // Negative deviations compared signed.
      {{3, 13, 8, 6, 10, 8}, 2, 6},
  };
  for (const TieCase& c : cases) {
    RunState state;
    for (std::size_t t = 1; t <= 6; ++t) state.Totals[t] = static_cast<std::uint8_t>(c.totals[t - 1]);
    ChooseInterpretations(state);
    EXPECT_EQ(state.Slots[1], c.slot1) << "lines " << c.totals[0] << " " << c.totals[1] << " " << c.totals[2];
    EXPECT_EQ(state.Slots[3], c.slot3) << "types " << c.totals[3] << " " << c.totals[4] << " " << c.totals[5];
  }
}

TEST(ChooseInterpretations, IndependenceIndexIsIOverE) {
  struct IndexCase {
    int i, e;
    double expected;
  };
  const IndexCase cases[] = {
      {1, 8, 0.125}, {5, 0, 100.0}, {0, 0, 100.0}, {0, 3, 0.0}, {24, 1, 24.0}, {2, 3, 2.0 / 3.0}, {7, 7, 1.0},
  };
  for (const IndexCase& c : cases) {
    RunState state;
    state.Counts[kISmall] = static_cast<std::uint8_t>(c.i);
    state.Counts[kESmall] = static_cast<std::uint8_t>(c.e);
    ChooseInterpretations(state);
    EXPECT_EQ(state.IndependenceIndex, c.expected) << "i " << c.i << " e " << c.e;
  }
}

TEST(DominanceTest, EmptiesTheSlotGroupOfTheFactorThatDoesNotPrevail) {
  struct DominanceCase {
    Factor a, b;
    int count_a, count_b;
    int first, last;  // the slots that end up empty
  };
  const DominanceCase cases[] = {
      // Equal deviations: the larger count prevails.
      {kIPrime, kE, 3, 7, 13, 13},
      {kIPrime, kESmall, 3, 7, 13, 13},
      {kEPrime, kIPrime, 5, 3, 13, 13},
      {kEPrime, kISmall, 5, 7, 5, 7},
      {kMPrime, kIPrime, 5, 3, 13, 13},
      {kEPrime, kMSmall, 5, 3, 25, 26},
      {kE, kMSmall, 7, 3, 25, 26},
      // Equal deviations and equal counts: B prevails.
      {kIPrime, kMSmall, 3, 3, 13, 13},
      // The larger deviation prevails, whatever the counts.
      {kIPrime, kE, 3, 6, 8, 10},
      {kEPrime, kISmall, 4, 8, 5, 7},
      {kEPrime, kISmall, 6, 6, 17, 19},
      {kE, kMSmall, 6, 4, 8, 10},
      {kEPrime, kMSmall, 8, 2, 25, 26},
      {kMPrime, kIPrime, 4, 4, 20, 21},
      {kIPrime, kESmall, 4, 6, 11, 12},
  };
  for (const DominanceCase& c : cases) {
    RunState state;
    state.Counts[c.a] = static_cast<std::uint8_t>(c.count_a);
    state.Counts[c.b] = static_cast<std::uint8_t>(c.count_b);
    for (std::size_t slot = 1; slot <= 30; ++slot) state.Slots[slot] = 99;
    DominanceTest(state, c.a, c.b);
    for (int slot = 1; slot <= 30; ++slot) {
      const int expected = slot >= c.first && slot <= c.last ? 0 : 99;
      EXPECT_EQ(state.Slots[slot], expected)
          << "factors " << c.a << ", " << c.b << " counts " << c.count_a << ", " << c.count_b << " slot " << slot;
    }
  }
}

}  // namespace

}  // namespace veld
