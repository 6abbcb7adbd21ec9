/*
 * Takes one picture from a cleared screen to a stored answer. Texts and picture are drawn first,
 * then the menu blocks until Enter, and the code, timing and key counts go into the run state
 * under the picture's number. The item files are read forwards, so pictures must be run in order,
 * once each.
 */
#include "items/item.h"

#include "items/answer_menu.h"
#include "items/picture.h"
#include "platform/files/files.h"
#include "platform/pc/clock.h"
#include "platform/pc/colours.h"
#include "platform/pc/display.h"
#include "platform/pc/graphics.h"
#include "platform/pc/keyboard.h"
#include "platform/services/wall_clock.h"

namespace veld {

namespace {
constexpr int kSituationX = 4;
constexpr int kAnswerX = 160;
constexpr int kFirstLineY = 2;
// Must equal the step in answer_menu.cpp, which redraws these lines to recolour them; otherwise
// the highlight lands beside the text.
constexpr int kLineStepPx = 12;
constexpr int kSituationColour = kDarkGrey;
constexpr int kAnswerColour = kBlue;
}  // namespace

void RunItem(RunState& state, ItemFiles& files, std::uint8_t picture_number) {
  gr_clear();
  ReadItemText(files, state.Item);
  state.ShownItems[picture_number] = state.Item;

  LoadPicture(picture_number);

  for (std::size_t line = 1; line <= kItemLines; ++line) {
    const int y = kFirstLineY + kLineStepPx * static_cast<int>(line - 1);
    gr_set_colour(kSituationColour);
    gr_text_xy(kSituationX, y, state.Item.SituationLines[line]);
    gr_set_colour(kAnswerColour);
    gr_text_xy(kAnswerX, y, state.Item.AnswerLines[line]);
  }

  // The response time runs from the complete screen's first present to the
  // arrival of the Enter that confirms; a key typed ahead of it counts 0.
  display_watch_shown();
  const MenuAnswer answer = SelectAnswer(state.Item.AnswerLines, kAnswerX, kFirstLineY);
  state.Protocol[picture_number] = answer.code;
  const std::optional<std::uint64_t> shown_ms = display_shown_ms();
  const std::uint64_t enter_ms = kbd_last_arrival_ms();
  // Comparing first keeps the unsigned difference from wrapping: shown at 5000 and Enter at 6200
  // gives 1200, Enter at 4900 gives 0.
  state.ResponseTimesMs[picture_number] =
      static_cast<std::uint32_t>(shown_ms && enter_ms > *shown_ms ? enter_ms - *shown_ms : 0);
  ItemTrial& trial = state.Trials[picture_number];
  const std::uint64_t now_ms = clk_now_ms();
  trial.shown = shown_ms ? std::optional(ReadWallClockAt(*shown_ms, now_ms)) : std::nullopt;
  trial.answered = ReadWallClockAt(enter_ms, now_ms);
  trial.moves = answer.moves;
  trial.keys_ahead = answer.keys_ahead;
  // Set last, so leaving the menu with Esc does not count this picture.
  state.AnsweredItems = picture_number;
}

}  // namespace veld
