#include "test/item.h"

#include "platform/files.h"
#include "platform/graphics.h"
#include "test/answer_menu.h"
#include "test/picture.h"

namespace {
constexpr int kSituationX = 4;
constexpr int kAnswerX = 160;
constexpr int kFirstLineY = 2;
constexpr int kLineStepPx = 12;
constexpr int kSituationColour = 8;  // dark grey
constexpr int kAnswerColour = 1;     // blue
constexpr int kItemLines = 9;
// A line the picture does not supply: shows nothing.
const TextLine kBlankSituation(11, ' ');

bool IsTerminator(const TextLine& line) { return !line.empty() && line[0] == '!'; }

// Reads the picture's situation lines up to and including its terminator.
// Lines beyond the ninth are dropped, but still read, so that the next
// picture starts at its own first line. A file that ends before the
// terminator ends the situation text there.
void ReadSituationLines(RunState& state) {
  state.SituationCount = 0;
  for (;;) {
    const bool at_end = TextEof(state.QuestionFile);
    state.LineBuffer = TextReadLine(state.QuestionFile);
    if (at_end || IsTerminator(state.LineBuffer)) break;
    if (state.SituationCount < kItemLines) {
      ++state.SituationCount;
      state.Item.SituationLines[state.SituationCount] = state.LineBuffer;
    }
  }
}
}  // namespace

void RunItem(RunState& state, std::uint8_t picture_number) {
  gr_clear();
  for (state.LineIndex = 1; state.LineIndex <= kItemLines; ++state.LineIndex) {
    state.Item.SituationLines[state.LineIndex] = kBlankSituation;
  }
  for (state.LineIndex = 1; state.LineIndex <= kItemLines; ++state.LineIndex) {
    state.Item.AnswerLines[state.LineIndex] = TextReadLine(state.AnswerFile);
  }
  ReadSituationLines(state);

  LoadPicture(state, picture_number);

  for (state.LineIndex = 1; state.LineIndex <= kItemLines; ++state.LineIndex) {
    const int y = kFirstLineY + kLineStepPx * (state.LineIndex - 1);
    gr_set_colour(kSituationColour);
    gr_text_xy(kSituationX, y, state.Item.SituationLines[state.LineIndex]);
    gr_set_colour(kAnswerColour);
    gr_text_xy(kAnswerX, y, state.Item.AnswerLines[state.LineIndex]);
  }

  state.Protocol[picture_number] = SelectAnswer(state.Item.AnswerLines, kAnswerX, kFirstLineY);
}
