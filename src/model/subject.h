#pragma once
// What a subject gives: the questionnaire answers, and the texts of the
// picture on the screen.
#include "model/one_based.h"
#include "model/protocol.h"
#include "model/text_line.h"

namespace veld {

struct SubjectData {
  TextLine Name, YearOfBirth, Education, Sex, Date;
};

struct ItemText {
  OneBased<TextLine, kItemLines> SituationLines;
  OneBased<TextLine, kItemLines> AnswerLines;
};

}  // namespace veld
