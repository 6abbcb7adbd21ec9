#include "run/program.h"

#include <exception>
#include <functional>
#include <new>

#include "items/item.h"
#include "model/run_state.h"
#include "output/results_file.h"
#include "output/subject_outputs.h"
#include "output/summary.h"
#include "output/trials_file.h"
#include "platform/device/device.h"
#include "platform/files/files.h"
#include "platform/pc/console.h"
#include "platform/pc/cp866.h"
#include "platform/pc/graphics.h"
#include "platform/services/exit.h"
#include "platform/services/run_id.h"
#include "run/finish_subject.h"
#include "run/recovery_notice.h"
#include "run/upper_glyph_table.h"
#include "run/wait_notice.h"
#include "scoring/interpretation.h"
#include "scoring/tally.h"
#include "screens/instructions.h"
#include "screens/title.h"

namespace veld {

namespace {

// The graphics error: its text on the console, then the end once the
// operator has read it.
[[noreturn]] void EndWithGraphicsError(int result) {
  con_write(Cp866FromUtf8("Ошибка графики :"));
  con_write_line(gr_error_text(result));
  con_read_line();
  ExitProgram(kExitAborted);
}

// Enters EGA high resolution or ends the program with the graphics error.
void EnterGraphics(RunState& state) {
  state.GraphMode = kEgaHighMode;
  gr_enter(kEgaDriver, state.GraphMode, "");
  const int result = gr_result();
  if (result != kGrOk) EndWithGraphicsError(result);
}

// The fonts are built in; one that cannot be read is named like any other
// graphics error rather than ending the program without a word.
void PrepareGraphics() {
  const int driver = gr_register_driver();
  if (driver < 0) EndWithGraphicsError(driver);
  for (const StrokedFont font : {StrokedFont::Gothic, StrokedFont::SansSerif}) {
    const int registered = gr_register_font(font);
    if (registered < 0) EndWithGraphicsError(registered);
  }
}

void RunSubject(RunState& state) {
  // Subject cycle, in order. Each step below is one operation of the program.
  CheckSubjectOutputs();
  BeginSubjectRecord(state);
  ShowInstructions(state);
  ItemFiles item_files;
  OpenItemFiles(item_files);
  state.ItemsDigest = ItemsDigest();
  for (int picture = 1; picture <= kPictureCount; ++picture) {
    RunItem(state, item_files, static_cast<std::uint8_t>(picture));
  }
  CloseItemFiles(item_files);
  ShowWaitNotice();
  TallyFactors(state);
  ChooseInterpretations(state);
  EndSubjectRecord(state);
  WriteSubjectOutputs(state);
  try {
    FinishSubject(state);
  } catch (const ProgramExit&) {
    // An orderly end leaves the report as report.doc, as it always did;
    // only a program stopped in the rename box leaves the journal behind.
    CloseSubjectJournal();
    throw;
  }
  CloseSubjectJournal();
}

void Run(RunState& state, FileHandle& folder_lock) {
  PrepareGraphics();
  InstallUpperGlyphs();
  EnterGraphics(state);
  // Once the screen can show why a second program in the folder is refused.
  folder_lock = LockWorkingFolder();
  ShowRecoveryNotice(state, RecoverWorkingFolder());
  ShowTitle(state);
  state.RunId = MakeRunId();
  do {
    try {
      RunSubject(state);
    } catch (const ProgramExit& exit) {
      // A test broken off by Esc or by closing the window keeps what the
      // subject gave so far; every other exit stays as it always was.
      if (exit.interrupted && state.SubjectUnderway) {
        WriteResultsRow(state, false);
        WriteTrialsRows(state, false);
      }
      throw;
    }
  } while (state.ContinueFlag == 1);
  gr_close();
  ExitProgram(kExitNormal);
}

}  // namespace

int RunToExit(const std::function<void()>& body) {
  SetFatalMessageShow(device::ReportFatal);
  int code = kExitNormal;
  try {
    body();
  } catch (const ProgramExit& exit) {
    code = exit.code;
  } catch (const std::bad_alloc&) {
    code = ReportOutOfMemory();
  } catch (const std::exception& error) {
    code = ReportInternalError(error.what());
  } catch (...) {
    code = ReportInternalError("?");
  }
  device::Finish(code);
  return code;
}

int ProgramMain() {
  PrepareFileLayer();
  FileHandle folder_lock;
  RunState state;
  return RunToExit([&] { Run(state, folder_lock); });
}

}  // namespace veld
