/*
 * Picks numbered paragraphs for a profile by writing them into the slots of the run state. Two
 * slots come from comparing how far the totals lie from their norms; the other entries come from
 * an ordered table of rules, each a condition with up to four steps. The conditions are computed
 * once from the counts, then the rules run in turn on the shared slots, and a dominance step may
 * clear what earlier rules wrote. Counts and totals must be filled beforehand, as TallyFactors
 * does.
 */
#include "scoring/interpretation.h"

#include <cstdint>

#include "scoring/compare_three.h"
#include "scoring/norms.h"

namespace veld {

namespace {

// Signed distance from the raised threshold, above 0 exactly when the factor is raised: an E count
// of 7 against 5 gives 2.
std::int16_t FactorDeviation(const RunState& state, Factor factor) {
  return static_cast<std::int16_t>(state.Counts[factor] - kFactorNorms[factor].raised_above);
}

// Negative when the total is below its norm: 6 on line I, whose norm is 8, gives -2.
std::int16_t TotalDeviation(const RunState& state, Total total) {
  return static_cast<std::int16_t>(state.Totals[total] - kTotalNorms[total]);
}

// The leading one of three totals; tied deviations are settled on the raw
// totals. Returns 1, 2 or 3.
int LeadingOf(const RunState& state, Total first, Total second, Total third) {
  // Deviations are compared because the norms differ. Lines E 13, I 9 and M 2 deviate by 1, 1 and
  // -7, so the code is 12 and the raw totals decide: 13 > 9 returns 1. If all three deviations
  // tie, the code is 23 and the first total is out of the contest. Tied deviations cannot come
  // with equal totals here, since the norms within each trio are all different.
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

// Both ends are included. A first slot of 0 marks a factor without a slot group, so the loop then
// ends at once instead of clearing slot 0.
void EmptySlots(RunState& state, int first, int last) {
  for (int slot = first; slot != 0 && slot <= last; ++slot) state.Slots[slot] = 0;
}

constexpr RuleStep Put(int slot, int paragraph) { return {RuleStep::Kind::Put, slot, paragraph}; }
constexpr RuleStep Empty(int first, int last) { return {RuleStep::Kind::Empty, first, last}; }
// The factors travel as plain ints in the step; ApplyRules casts them back.
constexpr RuleStep Dominance(Factor a, Factor b) { return {RuleStep::Kind::Dominance, a, b}; }

// In their numbered order; a later rule overwrites what an earlier one wrote,
// so the order is part of the choice.
constexpr InterpretationRule kRules[] = {
    {1, "E' raised", [](const RuleInputs& r) { return r.Ep; }, {Put(5, 7)}},
    {2, "E raised", [](const RuleInputs& r) { return r.E; }, {Put(8, 8)}},
    {3, "E' and E", [](const RuleInputs& r) { return r.Ep && r.E; }, {Empty(5, 7), Put(8, 7), Put(9, 8), Put(10, 14)}},
    {4, "E low", [](const RuleInputs& r) { return r.E_low; }, {Put(8, 9)}},
    {5, "E low with E'", [](const RuleInputs& r) { return r.E_low && r.Ep; }, {Put(8, 9), Put(9, 10)}},
    {6, "E low with I", [](const RuleInputs& r) { return r.E_low && r.I; }, {Put(8, 9), Put(9, 11)}},
    {7, "E low with M", [](const RuleInputs& r) { return r.E_low && r.M; }, {Put(8, 9), Put(9, 12)}},
    {8, "E and M", [](const RuleInputs& r) { return r.E && r.M; }, {Put(9, 8), Put(10, 13)}},
    {9, "e raised", [](const RuleInputs& r) { return r.e; }, {Put(11, 15)}},
    {10, "e with E' or E", [](const RuleInputs& r) { return r.e && (r.Ep || r.E); }, {Put(11, 15), Put(12, 16)}},
    {11, "e low", [](const RuleInputs& r) { return r.e_low; }, {Put(11, 18)}},
    {12,
     "e with I, I' or m",
     [](const RuleInputs& r) { return r.e && (r.I || r.Ip || r.m); },
     {Put(11, 15), Put(12, 17)}},
    {13,
     "e with E' or E and with I, I' or m",
     [](const RuleInputs& r) { return r.e && (r.Ep || r.E) && (r.I || r.Ip || r.m); },
     {Put(11, 15), Put(12, 0)}},
    {14, "I' raised", [](const RuleInputs& r) { return r.Ip; }, {Put(13, 19)}},
    {15, "I' and E", [](const RuleInputs& r) { return r.Ip && r.E; }, {Dominance(kIPrime, kE)}},
    {16, "I' and e", [](const RuleInputs& r) { return r.Ip && r.e; }, {Dominance(kIPrime, kESmall)}},
    {17, "E' and I'", [](const RuleInputs& r) { return r.Ep && r.Ip; }, {Dominance(kEPrime, kIPrime)}},
    {18, "I raised", [](const RuleInputs& r) { return r.I; }, {Put(15, 20)}},
    {19, "I low", [](const RuleInputs& r) { return r.I_low; }, {Put(15, 21)}},
    {20, "I and M", [](const RuleInputs& r) { return r.I && r.M; }, {Put(15, 20), Put(16, 22)}},
    {21, "I and e", [](const RuleInputs& r) { return r.I && r.e; }, {Put(15, 20), Put(16, 23)}},
    {22, "I and E'", [](const RuleInputs& r) { return r.I && r.Ep; }, {Put(15, 20), Put(16, 24)}},
    {23, "I and i", [](const RuleInputs& r) { return r.I && r.i; }, {Put(15, 20), Put(16, 25)}},
    {24, "i raised", [](const RuleInputs& r) { return r.i; }, {Put(17, 26)}},
    {25, "i low", [](const RuleInputs& r) { return r.i_low; }, {Put(17, 27)}},
    {26, "i low with E'", [](const RuleInputs& r) { return r.i_low && r.Ep; }, {Put(18, 28)}},
    {27, "i and e level", [](const RuleInputs& r) { return r.ie_level; }, {Put(17, 26), Put(18, 29)}},
    {28, "i and E", [](const RuleInputs& r) { return r.i && r.E; }, {Put(18, 30)}},
    {29, "i with M' or M", [](const RuleInputs& r) { return r.i && (r.Mp || r.M); }, {Put(18, 31)}},
    {30, "E' and i", [](const RuleInputs& r) { return r.Ep && r.i; }, {Dominance(kEPrime, kISmall)}},
    {31, "M' raised", [](const RuleInputs& r) { return r.Mp; }, {Put(20, 32)}},
    {32, "M' with e or i", [](const RuleInputs& r) { return r.Mp && (r.e || r.i); }, {Put(21, 33)}},
    {33, "M' with E' or E", [](const RuleInputs& r) { return r.Mp && (r.Ep || r.E); }, {Put(21, 34)}},
    {34,
     "M' and more than two I'",
     [](const RuleInputs& r) { return r.Mp && r.Ip_above_two; },
     {Dominance(kMPrime, kIPrime)}},
    {35, "M' low", [](const RuleInputs& r) { return r.Mp_low; }, {Put(20, 35)}},
    {36, "M raised", [](const RuleInputs& r) { return r.M; }, {Put(23, 36)}},
    {37, "M and E", [](const RuleInputs& r) { return r.M && r.E; }, {Put(23, 0)}},
    {38, "M low", [](const RuleInputs& r) { return r.M_low; }, {Put(23, 37)}},
    {39, "m raised", [](const RuleInputs& r) { return r.m; }, {Put(25, 38)}},
    {40, "m with i or e", [](const RuleInputs& r) { return r.m && (r.i || r.e); }, {Put(26, 39)}},
    {41,
     "m with I', I, M' or M",
     [](const RuleInputs& r) { return r.m && (r.Ip || r.I || r.Mp || r.M); },
     {Put(25, 38), Put(26, 40)}},
    {42, "E' and m", [](const RuleInputs& r) { return r.Ep && r.m; }, {Dominance(kEPrime, kMSmall)}},
    {43, "E and m", [](const RuleInputs& r) { return r.E && r.m; }, {Dominance(kE, kMSmall)}},
};

}  // namespace

// The third value 0 stands for the norm itself, so a factor must lie above its norm to prevail,
// and if neither does, no slot changes. With E' 5 and i 6 the deviations are 2 and 1, the code is
// 1, and slots 17..19 of i are emptied. With E' 4 and I' 2 both deviate by 1, the code is 12, and
// the larger count keeps E' and empties slot 13.
void DominanceTest(RunState& state, Factor a, Factor b) {
  const LeaderCode code = CompareThree(FactorDeviation(state, a), FactorDeviation(state, b), 0);
  const bool a_prevails = code == kLeaderFirst || (code == kLeadersFirstSecond && state.Counts[a] > state.Counts[b]);
  const bool b_prevails = code == kLeaderSecond || (code == kLeadersFirstSecond && state.Counts[a] <= state.Counts[b]);
  // The rules call this only for two raised factors, so one of them prevails.
  if (a_prevails) EmptySlots(state, kSlotGroups[b].first, kSlotGroups[b].last);
  // At most one of the two flags is true, as the tie is split by > and <=, so both groups are not
  // emptied in one call.
  if (b_prevails) EmptySlots(state, kSlotGroups[a].first, kSlotGroups[a].last);
}

// Both comparisons are strict, so a count on the threshold is neither raised nor low: E is low at
// 0 or 1, level from 2 to 5 and raised from 6. A low_below of 0 can't be undercut, which is how a
// factor is kept from being low.
RuleInputs RuleInputsOf(const RunState& state) {
  const FactorCounts& n = state.Counts;
  const auto raised = [&](Factor f) { return n[f] > kFactorNorms[f].raised_above; };
  const auto low = [&](Factor f) { return n[f] < kFactorNorms[f].low_below; };
  RuleInputs r{};
  r.Ep = raised(kEPrime), r.E = raised(kE), r.e = raised(kESmall), r.Ip = raised(kIPrime), r.I = raised(kI);
  r.i = raised(kISmall), r.Mp = raised(kMPrime), r.M = raised(kM), r.m = raised(kMSmall);
  r.E_low = low(kE), r.e_low = low(kESmall), r.I_low = low(kI), r.i_low = low(kISmall), r.Mp_low = low(kMPrime);
  r.M_low = low(kM);
  // Stricter than r.Ip, which is already true at 2.
  r.Ip_above_two = n[kIPrime] > 2;
  // Codes above 10 name a tied pair. Both deviations are above 0 here, so only the tie of i and e
  // can give one; their norms are equal, so this means equal counts, such as 6 and 6.
  r.ie_level = r.i && r.e && CompareThree(FactorDeviation(state, kISmall), FactorDeviation(state, kESmall), 0) > 10;
  return r;
}

std::span<const InterpretationRule> InterpretationRules() { return kRules; }

// Runs the steps in place, so each rule sees the slots as the earlier ones left them. With E' 4
// and E 6, rule 1 puts 7 into slot 5 and rule 2 puts 8 into slot 8; rule 3 then empties 5..7 and
// writes 7, 8 and 14 into slots 8, 9 and 10.
void ApplyRules(RunState& state, std::span<const InterpretationRule> rules) {
  // The counts do not change while the rules run, so each condition is read
  // once; only the slots change from rule to rule.
  const RuleInputs inputs = RuleInputsOf(state);
  for (const InterpretationRule& rule : rules) {
    if (!rule.applies(inputs)) continue;
    for (const RuleStep& step : rule.steps) {
      switch (step.kind) {
        // Entries of the four-step array that a rule leaves out default to this kind.
        case RuleStep::Kind::None: break;
        case RuleStep::Kind::Put: state.Slots[step.first] = static_cast<std::uint8_t>(step.second); break;
        case RuleStep::Kind::Empty: EmptySlots(state, step.first, step.second); break;
        case RuleStep::Kind::Dominance:
          DominanceTest(state, static_cast<Factor>(step.first), static_cast<Factor>(step.second));
          break;
      }
    }
  }
}

void ChooseInterpretations(RunState& state) {
  // Needed because the rules write only the slots they choose; without it, paragraphs of an
  // earlier profile would remain.
  state.Slots = {};
  // Slot 1 gets 1..3 and slot 3 gets 4..6. The rules and slot groups start at slot 5, so both
  // choices survive ApplyRules.
  state.Slots[1] = static_cast<std::uint8_t>(LeadingOf(state, kLineE, kLineI, kLineM));
  state.Slots[3] = static_cast<std::uint8_t>(3 + LeadingOf(state, kTypeOD, kTypeED, kTypeNP));
  ApplyRules(state, InterpretationRules());

  // Stands when there is no e answer, even if there is no i answer either, and avoids a division
  // by zero. Otherwise i 6 and e 4 give 1.5.
  state.IndependenceIndex = 100.0;
  if (state.Counts[kESmall] != 0) {
    state.IndependenceIndex = static_cast<double>(state.Counts[kISmall]) / static_cast<double>(state.Counts[kESmall]);
  }
}

}  // namespace veld
