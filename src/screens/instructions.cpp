/*
 * Takes a subject from the instruction text to the filled-in questionnaire, all in text mode, then
 * switches to graphics for what follows. Subject data is asked for only after the continue box has
 * been confirmed, and the answers go straight into the run state.
 */
#include "screens/instructions.h"

#include <array>
#include <cstdint>

#include "platform/pc/colours.h"
#include "platform/pc/console.h"
#include "platform/pc/cp866.h"
#include "platform/pc/graphics.h"
#include "platform/services/wall_clock.h"
#include "screens/ask_continue.h"
#include "screens/instruction_texts.h"

namespace veld {

namespace {

void ShowInstructionBox() {
  con_text_background(kLightGrey);
  con_clear();
  con_text_colour(kBlue);
  // Leaves row 1 blank, so the 17 lines fill rows 2..18 and the captions at rows 2 and 18 land on
  // the borders.
  con_write_line();
  for (std::string_view line : kInstructionLines) con_write_line(Cp866FromUtf8(line));
  con_text_colour(kRed);
  for (const Caption& caption : kInstructionCaptions) {
    con_goto(caption.column, caption.row);
    con_write_line(Cp866FromUtf8(caption.text));
  }
}

void AskSubjectData(SubjectData& subject) {
  con_text_background(kLightGrey);
  con_text_colour(kBlue);
  con_clear();
  con_write_line();
  for (std::string_view line : kQuestionnaireHeader) con_write_line(Cp866FromUtf8(line));
  con_goto(1, 6);
  // Must keep the order of kQuestionnairePrompts, as one index picks both the prompt and the field
  // its answer goes to.
  const std::array<TextLine*, 5> answers = {&subject.Name, &subject.YearOfBirth, &subject.Education, &subject.Sex,
                                            &subject.Date};
  for (std::size_t i = 0; i < answers.size(); ++i) {
    con_write(Cp866FromUtf8(kQuestionnairePrompts[i]));
    *answers[i] = con_read_line();
  }
}

}  // namespace

void ShowInstructions(RunState& state) {
  state.ContinueFlag = 0;
  gr_text_mode();
  ShowInstructionBox();
  AskContinue();
  // The subject starts now: from here on a broken-off test still leaves its row.
  state.SubjectStarted = ReadWallClock();
  // Set after AskContinue, so a subject who declines there is not yet marked as underway.
  state.SubjectUnderway = true;
  AskSubjectData(state.Subject);
  gr_graph_mode(state.GraphMode);
  gr_set_bk_colour(kWhite);
}

}  // namespace veld
