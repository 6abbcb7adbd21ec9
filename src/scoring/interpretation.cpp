#include "scoring/interpretation.h"

#include <cstdint>

#include "scoring/compare_three.h"
#include "scoring/norms.h"

namespace veld {

namespace {

std::int16_t FactorDeviation(const RunState& state, Factor factor) {
  return static_cast<std::int16_t>(state.Counts[factor] - kFactorNorms[factor].raised_above);
}

std::int16_t TotalDeviation(const RunState& state, Total total) {
  return static_cast<std::int16_t>(state.Totals[total] - kTotalNorms[total]);
}

// The leading one of three totals; tied deviations are settled on the raw
// totals. Returns 1, 2 or 3.
int LeadingOf(const RunState& state, Total first, Total second, Total third) {
  const LeaderCode code =
      CompareThree(TotalDeviation(state, first), TotalDeviation(state, second), TotalDeviation(state, third));
  const ProfileTotals& t = state.Totals;
  switch (code) {
    case kLeadersFirstSecond: return t[first] > t[second] ? kLeaderFirst : kLeaderSecond;
    case kLeadersFirstThird: return t[first] > t[third] ? kLeaderFirst : kLeaderThird;
    case kLeadersSecondThird: return t[second] > t[third] ? kLeaderSecond : kLeaderThird;
    default: return code;
  }
}

void EmptySlots(RunState& state, int first, int last) {
  for (int slot = first; slot != 0 && slot <= last; ++slot) state.Slots[slot] = 0;
}

void ApplyRules(RunState& state) {
  const FactorCounts& n = state.Counts;
  const auto raised = [&](Factor f) { return n[f] > kFactorNorms[f].raised_above; };
  const auto low = [&](Factor f) { return n[f] < kFactorNorms[f].low_below; };
  const auto put = [&](int slot, int paragraph) { state.Slots[slot] = static_cast<std::uint8_t>(paragraph); };
  const auto empty = [&](int first, int last) { EmptySlots(state, first, last); };
  const auto dominance = [&](Factor a, Factor b) { DominanceTest(state, a, b); };

  // The counts do not change while the rules run, so each condition can be
  // read once. A factor's letter says it is raised (count above its norm),
  // _low that it is low; Ep stands for E', Ip for I', Mp for M'.
  const bool Ep = raised(kEPrime), E = raised(kE), e = raised(kESmall), Ip = raised(kIPrime), I = raised(kI),
             i = raised(kISmall), Mp = raised(kMPrime), M = raised(kM), m = raised(kMSmall);
  const bool E_low = low(kE), e_low = low(kESmall), I_low = low(kI), i_low = low(kISmall), Mp_low = low(kMPrime),
             M_low = low(kM);
  // Rule 34 alone asks for more than two I' answers.
  const bool Ip_above_two = n[kIPrime] > 2;
  // Rule 27: i and e both raised and level with each other.
  const bool ie_level =
      i && e && CompareThree(FactorDeviation(state, kISmall), FactorDeviation(state, kESmall), 0) > 10;
  const bool rule10 = e && (Ep || E);
  const bool rule12 = e && (I || Ip || m);

  // In their numbered order; a later rule overwrites what an earlier one wrote.
  /*  1 */ if (Ep)
    put(5, 7);
  /*  2 */ if (E)
    put(8, 8);
  /*  3 */ if (Ep && E) {
    empty(5, 7);
    put(8, 7);
    put(9, 8);
    put(10, 14);
  }
  /*  4 */ if (E_low)
    put(8, 9);
  /*  5 */ if (E_low && Ep) {
    put(8, 9);
    put(9, 10);
  }
  /*  6 */ if (E_low && I) {
    put(8, 9);
    put(9, 11);
  }
  /*  7 */ if (E_low && M) {
    put(8, 9);
    put(9, 12);
  }
  /*  8 */ if (E && M) {
    put(9, 8);
    put(10, 13);
  }
  /*  9 */ if (e)
    put(11, 15);
  /* 10 */ if (rule10) {
    put(11, 15);
    put(12, 16);
  }
  /* 11 */ if (e_low)
    put(11, 18);
  /* 12 */ if (rule12) {
    put(11, 15);
    put(12, 17);
  }
  /* 13 */ if (rule10 && rule12) {
    put(11, 15);
    put(12, 0);
  }
  /* 14 */ if (Ip)
    put(13, 19);
  /* 15 */ if (Ip && E)
    dominance(kIPrime, kE);
  /* 16 */ if (Ip && e)
    dominance(kIPrime, kESmall);
  /* 17 */ if (Ep && Ip)
    dominance(kEPrime, kIPrime);
  /* 18 */ if (I)
    put(15, 20);
  /* 19 */ if (I_low)
    put(15, 21);
  /* 20 */ if (I && M) {
    put(15, 20);
    put(16, 22);
  }
  /* 21 */ if (I && e) {
    put(15, 20);
    put(16, 23);
  }
  /* 22 */ if (I && Ep) {
    put(15, 20);
    put(16, 24);
  }
  /* 23 */ if (I && i) {
    put(15, 20);
    put(16, 25);
  }
  /* 24 */ if (i)
    put(17, 26);
  /* 25 */ if (i_low)
    put(17, 27);
  /* 26 */ if (i_low && Ep)
    put(18, 28);
  /* 27 */ if (ie_level) {
    put(17, 26);
    put(18, 29);
  }
  /* 28 */ if (i && E)
    put(18, 30);
  /* 29 */ if (i && (Mp || M))
    put(18, 31);
  /* 30 */ if (Ep && i)
    dominance(kEPrime, kISmall);
  /* 31 */ if (Mp)
    put(20, 32);
  /* 32 */ if (Mp && (e || i))
    put(21, 33);
  /* 33 */ if (Mp && (Ep || E))
    put(21, 34);
  /* 34 */ if (Mp && Ip_above_two)
    dominance(kMPrime, kIPrime);
  /* 35 */ if (Mp_low)
    put(20, 35);
  /* 36 */ if (M)
    put(23, 36);
  /* 37 */ if (M && E)
    put(23, 0);
  /* 38 */ if (M_low)
    put(23, 37);
  /* 39 */ if (m)
    put(25, 38);
  /* 40 */ if (m && (i || e))
    put(26, 39);
  /* 41 */ if (m && (Ip || I || Mp || M)) {
    put(25, 38);
    put(26, 40);
  }
  /* 42 */ if (Ep && m)
    dominance(kEPrime, kMSmall);
  /* 43 */ if (E && m)
    dominance(kE, kMSmall);
}

}  // namespace

void DominanceTest(RunState& state, Factor a, Factor b) {
  const LeaderCode code = CompareThree(FactorDeviation(state, a), FactorDeviation(state, b), 0);
  const bool a_prevails = code == kLeaderFirst || (code == kLeadersFirstSecond && state.Counts[a] > state.Counts[b]);
  const bool b_prevails = code == kLeaderSecond || (code == kLeadersFirstSecond && state.Counts[a] <= state.Counts[b]);
  // The rules call this only for two raised factors, so one of them prevails.
  if (a_prevails) EmptySlots(state, kSlotGroups[b].first, kSlotGroups[b].last);
  if (b_prevails) EmptySlots(state, kSlotGroups[a].first, kSlotGroups[a].last);
}

void ChooseInterpretations(RunState& state) {
  state.Slots = {};
  state.Slots[1] = static_cast<std::uint8_t>(LeadingOf(state, kLineE, kLineI, kLineM));
  state.Slots[3] = static_cast<std::uint8_t>(3 + LeadingOf(state, kTypeOD, kTypeED, kTypeNP));
  ApplyRules(state);

  state.IndependenceIndex = 100.0;
  if (state.Counts[kESmall] != 0) {
    state.IndependenceIndex = static_cast<double>(state.Counts[kISmall]) / static_cast<double>(state.Counts[kESmall]);
  }
}

}  // namespace veld
