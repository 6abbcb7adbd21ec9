#pragma once
// The 80x25 colour text screen: cells of a CP866 byte and an attribute,
// windows, line input.
#include <cstdint>
#include <string_view>

#include "model/text_line.h"

namespace veld {

constexpr int kConsoleColumns = 80;
constexpr int kConsoleRows = 25;

// Screen coordinates, ends included; cursor to (1, 1). Invalid: ignored.
void con_window(int x1, int y1, int x2, int y2);
// Fill the window with blanks in the current attribute; cursor to (1, 1).
void con_clear();
// 1-based, relative to the window; ignored when outside it.
void con_goto(int x, int y);
int con_where_x();
int con_where_y();
// Sets bits 0..3, clears blink, keeps the background.
void con_text_colour(int colour);
// Sets bits 4..6 to the three low bits of colour.
void con_text_background(int colour);
void con_text_attr(std::uint8_t attribute);
std::uint8_t con_get_attr();

// CP866 text at the cursor; CR, LF, BS and BEL (7) act and do not print;
// wraps at the window's right edge and scrolls below its last row.
void con_write(std::string_view text);
// The same, then CR LF.
void con_write_line(std::string_view text = {});
// One line from the keyboard with echo, at most 126 characters, without its end.
TextLine con_read_line();
constexpr std::size_t kReadLineCapacity = 126;

// Text mode entered anew (as a mode set does): blanks in attribute 0x07,
// whole-screen window, cursor at (1, 1).
void con_reset();

// One cell of the screen, 1-based screen column and row.
struct ConsoleCell {
  std::uint8_t character;
  std::uint8_t attribute;
};
ConsoleCell con_cell(int column, int row);
// The screen cursor: 1-based screen column and row, and whether a line is being read.
int con_cursor_column();
int con_cursor_row();
bool con_reading_line();

}  // namespace veld
