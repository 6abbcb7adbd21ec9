#pragma once
// What the line reader and the frame composer share with the console core.
#include <string_view>

namespace veld {

// The cell part of con_write: the screen only, never the terminal.
void ConsoleWriteCells(std::string_view cp866);
// Takes back the last echoed character: one cell back, across the start of
// a row to the end of the one above, and blanks that cell.
void ConsoleEraseBack();

// The blinking cursor of a line read.
void ConsoleSetReading(bool reading);
void ConsoleSetCursorVisible(bool visible);
bool ConsoleCursorVisible();
// True when the underline cursor is to be drawn now.
bool ConsoleCursorShown();

}  // namespace veld
