#pragma once
// The single state record of a run, owned by the entry procedure and passed
// to the operations of the program. It holds only what lives from one
// operation to the next; files and loop counters belong to the operation
// that uses them.
#include <cstdint>
#include <optional>
#include <string>

#include "model/protocol.h"
#include "model/subject.h"
#include "model/trial.h"
#include "model/wall_time.h"

namespace veld {

struct RunState {
  // Item texts and protocol.
  ItemText Item;
  ResponseProtocol Protocol;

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

  // results.csv: the run's id; the subject under way (from its continue box
  // to its row), when it started and ended, how many items it answered and
  // how fast, and which item texts it saw.
  std::string RunId;
  std::uint32_t SubjectNumber = 0;
  bool SubjectUnderway = false;
  WallTime SubjectStarted;
  WallTime SubjectFinished;  // when its row was written
  std::uint8_t AnsweredItems = 0;
  OneBased<std::optional<std::uint32_t>, kPictureCount> ResponseTimesMs;
  OneBased<ItemTrial, kPictureCount> Trials;  // trials.csv
  std::string ItemsDigest;

  // The texts of the 24 items as shown, for the HTML report.
  OneBased<ItemText, kPictureCount> ShownItems;
};

}  // namespace veld
