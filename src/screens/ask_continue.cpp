/*
 * Draws a small box with two buttons and loops on the keyboard until a choice is made. The
 * selected button is the one repainted in the highlight colours; the function returns only for the
 * first button.
 */
#include "screens/ask_continue.h"

#include <cstdint>

#include "platform/pc/colours.h"
#include "platform/pc/console.h"
#include "platform/pc/cp866.h"
#include "platform/pc/keyboard.h"
#include "platform/services/exit.h"
#include "screens/instruction_texts.h"

namespace veld {

namespace {

constexpr std::uint8_t kButtonAttr = 0x30;    // black on cyan
constexpr std::uint8_t kSelectedAttr = 0x5E;  // yellow on magenta
constexpr int kButtonRow = 3;

// Buttons are numbered from 1, the array from 0.
void WriteButton(int button, std::uint8_t attribute) {
  const Button& b = kContinueButtons[static_cast<std::size_t>(button - 1)];
  con_text_attr(attribute);
  con_goto(b.column, kButtonRow);
  con_write(Cp866FromUtf8(b.label));
}

}  // namespace

void AskContinue() {
  int selected = 1;
  con_window(29, 21, 50, 24);
  con_text_background(kCyan);
  con_clear();
  con_text_colour(kDarkGrey);
  con_goto(1, 1);
  for (std::size_t i = 0; i + 1 < kContinueBoxLines.size(); ++i) con_write_line(Cp866FromUtf8(kContinueBoxLines[i]));
  // No line end after the last row: the 4-row window must not scroll.
  con_write(Cp866FromUtf8(kContinueBoxLines.back()));
  con_text_colour(kLightRed);
  con_goto(2, 1);
  con_write_line(Cp866FromUtf8(kContinueQuestion));
  WriteButton(1, kButtonAttr);
  WriteButton(2, kButtonAttr);
  for (;;) {
    WriteButton(selected, kSelectedAttr);
    std::uint8_t key = kbd_read();
    if (key == 0) key = kbd_read();  // an extended key counts by its scan code
    // Checked before Enter, so Esc leaves whichever button is selected.
    if (key == kKeyEsc) ExitProgram(kExitNormal);
    if (key == kKeyEnter) break;
    // Any other key, not just an arrow, moves the highlight: the old button is repainted plain,
    // and the next pass highlights the other.
    WriteButton(selected, kButtonAttr);
    selected = selected == 1 ? 2 : 1;
  }
  if (selected != 1) ExitProgram(kExitNormal);
  // Later screens position text from the window's corner, so the small window must not stay in
  // force.
  con_window(1, 1, kConsoleColumns, kConsoleRows);
}

}  // namespace veld
