#include "run/finish_subject.h"

#include <array>
#include <string>
#include <string_view>

#include "output/report.h"
#include "platform/files/files.h"
#include "platform/pc/clock.h"
#include "platform/pc/colours.h"
#include "platform/pc/console.h"
#include "platform/pc/cp866.h"
#include "platform/pc/keyboard.h"
#include "platform/pc/sound.h"
#include "run/shadow_box.h"

namespace veld {

namespace {

constexpr char kBell = '\a';

// The keys that decline: N in both layouts, Latin N n and Cyrillic Т т.
constexpr std::array<std::uint8_t, 4> kDeclineKeys = {'N', 'n', 0x92, 0xE2};

bool Declines(std::uint8_t key) {
  for (std::uint8_t decline : kDeclineKeys) {
    if (key == decline) return true;
  }
  return false;
}

constexpr ShadowBox kRenameBox = {28, 12, 70, 20, 25, 10, 65, 18, 5};

void AskToContinue() {
  con_window(1, 1, kConsoleColumns, kConsoleRows);
  con_text_background(kLightGrey);
  con_clear();
  DrawShadowBox(kNoticeBox);
  con_text_colour(kYellow);
  con_goto(3, 2);
  con_write_line(Cp866FromUtf8("Файл отчета REPORT.DOC сформирован"));
  con_goto(3, 3);
  con_write(Cp866FromUtf8("Будете продолжать работу (Y/N) ?") + kBell);
}

// Seven lines, the last one left open for the name typed after it.
void ShowRenamePrompt() {
  constexpr std::array<std::string_view, 6> kLines = {
      "Для продолжения работы",
      "Вам необходимо переименовать",
      "файл REPORT.DOC ",
      "Введите новое имя файла",
      "( 8 символов + \".\" + 3 символа ) или,",
      "если не хотите менять, то",
  };
  int row = 2;
  for (std::string_view line : kLines) {
    con_goto(3, row++);
    con_write_line(Cp866FromUtf8(line));
  }
  con_goto(3, row);
  con_write(Cp866FromUtf8("нажмите < ENTER >: ") + kBell);
}

constexpr int kPromptEndColumn = 22;  // after "нажмите < ENTER >: "
constexpr int kRefusalRow = 9;

const char* Refusal(FileNameProblem problem) {
  switch (problem) {
    case FileNameProblem::NotInFolder: return "Только имя файла, без / \\ и ..";
    case FileNameProblem::TooLong: return "Слишком длинное имя, введите короче";
    case FileNameProblem::ProgramWork: return "Это имя служебное, введите другое";
    case FileNameProblem::None: break;
  }
  return "";
}

// The new name for the report: a plain file name in the working folder, or
// nothing. Any other name is refused under the prompt, and asked again.
TextLine ReadReportName() {
  for (;;) {
    TextLine name = con_read_line();
    const FileNameProblem problem = name.empty() ? FileNameProblem::None : CheckFileName(name);
    if (problem == FileNameProblem::None) return name;
    // A long name may have run over the box: it is drawn afresh.
    DrawShadowBox(kRenameBox);
    ShowRenamePrompt();
    con_goto(3, kRefusalRow);
    con_write(Cp866FromUtf8(Refusal(problem)));
    con_goto(kPromptEndColumn, kRenameBox.y2 - kRenameBox.y1);
  }
}

}  // namespace

void BeepUntilKey() {
  // The key is looked for only after a whole cycle: at least one beep sounds.
  do {
    snd_tone(200 + clk_random(200));
    clk_delay(90);
    snd_off();
    clk_delay(50);
  } while (!kbd_pressed());
}

void FinishSubject(RunState& state) {
  AskToContinue();
  BeepUntilKey();
  state.LastKey = kbd_read();
  con_text_colour(kBlue);
  if (Declines(state.LastKey)) return;

  con_text_colour(kYellow);
  DrawShadowBox(kRenameBox);
  ShowRenamePrompt();
  const TextLine new_report_name = ReadReportName();
  con_window(1, 1, kConsoleColumns, kConsoleRows);
  con_text_colour(kBlue);
  // Taken as typed: blanks are part of the name. The rename never replaces
  // a file; a failure ends the program with the report still report.doc.
  // The name the report already has leaves it as it is.
  if (!new_report_name.empty() && !SameFile(new_report_name, kReportFileName)) {
    TextFile report;
    TextAssign(report, kReportFileName);
    TextRename(report, new_report_name);
  }
  state.ContinueFlag = 1;
}

}  // namespace veld
