#pragma once
// The single state record of a run, owned by the entry procedure and passed
// to the operations of the program. It holds only what lives from one
// operation to the next; files and loop counters belong to the operation
// that uses them.
#include <cstdint>

#include "model/protocol.h"
#include "model/subject.h"

namespace veld {

struct RunState {
  // Item texts and protocol.
  ItemText Item;
  ResponseProtocol Protocol;
  std::uint8_t ItemNumber = 0;

  // Run control and display.
  std::uint8_t ContinueFlag = 0;
  std::int16_t GraphMode = 0;
  std::uint8_t LastKey = 0;

  // Questionnaire.
  SubjectData Subject;

  // Scoring.
  FactorCounts Counts;
  ProfileTotals Totals;
  double AccusationSensitivity = 0;
  double GroupConformity = 0;
  InterpretationSlots Slots;
  double IndependenceIndex = 0;
};

}  // namespace veld
