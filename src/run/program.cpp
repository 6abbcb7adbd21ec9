#include "run/program.h"

#include "output/report.h"
#include "output/summary.h"
#include "platform/console.h"
#include "platform/cp866.h"
#include "platform/device/device.h"
#include "platform/exit.h"
#include "platform/files.h"
#include "platform/graphics.h"
#include "run/finish_subject.h"
#include "model/run_state.h"
#include "run/upper_glyph_table.h"
#include "run/wait_notice.h"
#include "scoring/interpretation.h"
#include "scoring/tally.h"
#include "screens/instructions.h"
#include "screens/title.h"
#include "items/item.h"

namespace {

// Enters EGA high resolution or ends the program with the graphics error.
void EnterGraphics(RunState& state) {
  state.GraphMode = kEgaHighMode;
  gr_enter(kEgaDriver, state.GraphMode, "");
  const int result = gr_result();
  if (result == grOk) return;
  con_write(Cp866("Ошибка графики :"));
  con_write_line(gr_error_text(result));
  con_read_line();
  ExitProgram(1);
}

void PrepareGraphics() {
  if (gr_register_driver() < 0 || gr_register_font(StrokedFont::Gothic) < 0 ||
      gr_register_font(StrokedFont::SansSerif) < 0) {
    ExitProgram(1);
  }
}

void RunSubject(RunState& state) {
  // Subject cycle, in order. Each step below is one operation of the program.
  ShowInstructions(state);
  ItemFiles item_files;
  OpenItemFiles(item_files);
  for (state.ItemNumber = 1; state.ItemNumber <= kPictureCount; ++state.ItemNumber) {
    RunItem(state, item_files, state.ItemNumber);
  }
  CloseItemFiles(item_files);
  ShowWaitNotice();
  TallyFactors(state);
  ChooseInterpretations(state);
  WriteSummary(state);
  WriteReport(state);
  FinishSubject(state);
}

void Run(RunState& state) {
  PrepareGraphics();
  InstallUpperGlyphs();
  EnterGraphics(state);
  ShowTitle(state);
  do {
    RunSubject(state);
  } while (state.ContinueFlag == 1);
  gr_close();
  ExitProgram(0);
}

}  // namespace

int ProgramMain() {
  RunState state;
  int code = 0;
  try {
    Run(state);
  } catch (const ProgramExit& exit) {
    code = exit.code;
  }
  device::Finish(code);
  return code;
}
