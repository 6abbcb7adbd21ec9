#pragma once
#include <array>
#include <cstdint>
#include <span>

#include "model/run_state.h"

namespace veld {

// Of two raised factors with slot groups, empties the slot group of the one
// that does not prevail: the larger deviation from the norm wins, equal
// deviations go to the larger count.
void DominanceTest(RunState& state, Factor a, Factor b);

// What the interpretation rules read of a profile. A factor's letter says it
// is raised (its count above the norm), _low that it is low; Ep stands for
// E', Ip for I', Mp for M'.
struct RuleInputs {
  bool Ep, E, e, Ip, I, i, Mp, M, m;
  bool E_low, e_low, I_low, i_low, Mp_low, M_low;
  bool Ip_above_two;  // more than two I' answers (rule 34 alone asks this)
  bool ie_level;      // i and e both raised and level with each other (rule 27)
};
RuleInputs RuleInputsOf(const RunState& state);

// One thing a rule does: write a paragraph number into a slot (0 empties
// it), empty a run of slots, or settle two raised factors by DominanceTest.
struct RuleStep {
  enum class Kind { None, Put, Empty, Dominance };
  Kind kind = Kind::None;
  int first = 0;   // Put: the slot; Empty: the first slot; Dominance: a Factor
  int second = 0;  // Put: the paragraph; Empty: the last slot; Dominance: a Factor
};

// A numbered rule: when it applies, its steps in order.
struct InterpretationRule {
  int number;
  const char* name;
  bool (*applies)(const RuleInputs& inputs);
  std::array<RuleStep, 4> steps;
};

// The program's rules, in the order they apply: a later rule overwrites what
// an earlier one wrote.
std::span<const InterpretationRule> InterpretationRules();
void ApplyRules(RunState& state, std::span<const InterpretationRule> rules);

// Interpretation slots and the independence index.
void ChooseInterpretations(RunState& state);

}  // namespace veld
