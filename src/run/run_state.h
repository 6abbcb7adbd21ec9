#pragma once
// The single state record of a run, owned by the entry procedure and passed
// to every operation of the program.
#include <array>
#include <cstdint>
#include <vector>

#include "platform/files.h"
#include "platform/text_line.h"

// An array indexed from 1, as the program's tables are numbered.
template <typename T, std::size_t N>
struct OneBased {
  std::array<T, N> items{};
  T& operator[](std::size_t n) { return items.at(n - 1); }
  const T& operator[](std::size_t n) const { return items.at(n - 1); }
  static constexpr std::size_t size() { return N; }
};

// One byte, one of nine case-sensitive letters; the menu position fixes it.
using ResponseCode = std::uint8_t;
constexpr std::array<ResponseCode, 9> kResponseCodes = {'t', 'E', 'e', 's', 'I', 'i', 'w', 'M', 'm'};

// The nine factors in the order of their codes.
enum Factor : int { kEPrime = 1, kE, kESmall, kIPrime, kI, kISmall, kMPrime, kM, kMSmall };

// The six totals in their order.
enum Total : int { kLineE = 1, kLineI, kLineM, kTypeOD, kTypeED, kTypeNP };

using ResponseProtocol = OneBased<ResponseCode, 24>;
using FactorCounts = OneBased<std::uint8_t, 9>;     // indexed by Factor
using ProfileTotals = OneBased<std::uint8_t, 6>;    // indexed by Total
using InterpretationSlots = OneBased<std::uint8_t, 30>;

struct SubjectData {
  TextLine Name, YearOfBirth, Education, Sex, Date;
};

struct ItemText {
  OneBased<TextLine, 9> SituationLines;
  OneBased<TextLine, 9> AnswerLines;
};

struct RunState {
  // File variables.
  TextFile AnswerFile, QuestionFile, InterpretationFile, ReportFile;
  BinaryFile PictureFile;

  // Item texts and protocol.
  ItemText Item;
  ResponseProtocol Protocol;

  // Counters and buffers of the item loop.
  std::uint8_t ItemNumber = 0;
  std::uint8_t LineIndex = 0;
  std::uint8_t SituationCount = 0;
  TextLine LineBuffer;
  TextLine PictureNumberText;
  TextLine PictureFileName;
  std::uint16_t PictureSize = 0;
  std::vector<std::uint8_t> PictureBuffer;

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
