/*
 * Keeps a grid of character and attribute cells with a cursor and a window, all in the shared
 * platform state. Text runs byte by byte through ConsoleWriteCells, which moves the cursor, wraps
 * and scrolls inside the window; con_write also copies it to the terminal when there is no screen.
 * The stored cursor and window are in 1-based screen coordinates, and con_goto and con_where_x
 * convert to and from window-relative ones. Changes to cells, cursor or window call display_touch;
 * setting the attribute does not, as it affects later writes only.
 */
#include "platform/pc/console.h"

#include <cstdio>
#include <string>

#include "platform/device/device.h"
#include "platform/pc/console_internal.h"
#include "platform/pc/cp866.h"
#include "platform/pc/display.h"
#include "platform/pc/platform_state.h"

namespace veld {

namespace {

constexpr std::uint8_t kBlank = ' ';

ConsoleState& State() { return Platform().console; }

// Takes 1-based screen coordinates and does not check them: callers stay inside the window or,
// like con_cell, test the range first.
ConsoleCell& Cell(int column, int row) {
  return State().cells[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(column - 1)];
}

void BlankRow(int row) {
  const ConsoleState& s = State();
  for (int column = s.left; column <= s.right; ++column) Cell(column, row) = {kBlank, s.attribute};
}

// Keeps the column, so text needs a CR as well to start at the left edge. On the window's last row
// the contents move up and the cursor stays.
void LineFeed() {
  ConsoleState& s = State();
  if (s.row < s.bottom) {
    ++s.row;
    return;
  }
  // Runs downwards so that each row is copied up before it is overwritten itself.
  for (int row = s.top; row < s.bottom; ++row) {
    for (int column = s.left; column <= s.right; ++column) Cell(column, row) = Cell(column, row + 1);
  }
  BlankRow(s.bottom);
}

// Without a screen the operator reads the console on the terminal.
void WriteTerminal(std::string_view cp866) {
  std::string utf8;
  for (const char c : cp866) {
    const auto byte = static_cast<std::uint8_t>(c);
    // CR, backspace and bell are left out, so the terminal gets only text and line ends.
    if (byte == '\n') {
      utf8 += '\n';
    } else if (byte != '\r' && byte != '\b' && byte != 7) {
      utf8 += Utf8FromCp866(std::string_view(&c, 1));
    }
  }
  if (utf8.empty()) return;
  std::fwrite(utf8.data(), 1, utf8.size(), stdout);
  std::fflush(stdout);
}

}  // namespace

void ConsoleWriteCells(std::string_view cp866) {
  ConsoleState& s = State();
  for (const char c : cp866) {
    const auto byte = static_cast<std::uint8_t>(c);
    switch (byte) {
      case 7: device::Bell(); break;
      case '\b':
        if (s.column > s.left) --s.column;
        break;
      case '\n': LineFeed(); break;
      case '\r': s.column = s.left; break;
      default:
        Cell(s.column, s.row) = {byte, s.attribute};
        // Wraps as soon as the last column is filled, so writing the bottom right cell scrolls the
        // window at once.
        if (++s.column > s.right) {
          s.column = s.left;
          LineFeed();
        }
    }
  }
  display_touch();
}

void ConsoleEraseBack() {
  ConsoleState& s = State();
  // Reverses the wrap of ConsoleWriteCells: from the left edge the cursor returns to the right end
  // of the row above.
  if (s.column > s.left) {
    --s.column;
  } else if (s.row > s.top) {
    --s.row;
    s.column = s.right;
  } else {
    return;  // scrolled out of the window already
  }
  Cell(s.column, s.row) = {kBlank, s.attribute};
  display_touch();
}

void ConsoleSetReading(bool reading) {
  State().reading = reading;
  display_touch();
}
void ConsoleSetCursorVisible(bool visible) {
  State().cursor_visible = visible;
  display_touch();
}
bool ConsoleCursorVisible() { return State().cursor_visible; }
bool ConsoleCursorShown() { return State().reading && State().cursor_visible; }

void con_window(int x1, int y1, int x2, int y2) {
  if (x1 < 1 || y1 < 1 || x2 > kConsoleColumns || y2 > kConsoleRows || x1 > x2 || y1 > y2) return;
  ConsoleState& s = State();
  s.left = x1;
  s.top = y1;
  s.right = x2;
  s.bottom = y2;
  s.column = x1;
  s.row = y1;
  display_touch();
}

void con_clear() {
  ConsoleState& s = State();
  for (int row = s.top; row <= s.bottom; ++row) BlankRow(row);
  s.column = s.left;
  s.row = s.top;
  display_touch();
}

void con_goto(int x, int y) {
  ConsoleState& s = State();
  // In a window of columns 11..30, x may be 1..20, and x = 5 puts the cursor at screen column 15.
  if (x < 1 || y < 1 || x > s.right - s.left + 1 || y > s.bottom - s.top + 1) return;
  s.column = s.left + x - 1;
  s.row = s.top + y - 1;
  display_touch();
}

int con_where_x() { return State().column - State().left + 1; }
int con_where_y() { return State().row - State().top + 1; }

void con_text_colour(int colour) {
  ConsoleState& s = State();
  // The mask 0x70 drops the blink bit with the old colour: attribute 0x9E with colour 2 becomes
  // 0x12.
  s.attribute = static_cast<std::uint8_t>((s.attribute & 0x70) | (colour & 0x0F));
}

void con_text_background(int colour) {
  ConsoleState& s = State();
  // The mask 0x8F keeps blink and text colour: attribute 0x9E with colour 4 becomes 0xCE.
  s.attribute = static_cast<std::uint8_t>((s.attribute & 0x8F) | (colour & 0x07) << 4);
}

void con_text_attr(std::uint8_t attribute) { State().attribute = attribute; }
std::uint8_t con_get_attr() { return State().attribute; }

void con_write(std::string_view text) {
  // The cells are written in both cases, so cursor queries and con_cell work without a screen too.
  if (!display_has_screen()) WriteTerminal(text);
  ConsoleWriteCells(text);
}

void con_write_line(std::string_view text) {
  std::string line(text);
  line += "\r\n";
  con_write(line);
}

void con_reset() {
  State() = ConsoleState{};
  display_touch();
}

ConsoleCell con_cell(int column, int row) {
  if (column < 1 || row < 1 || column > kConsoleColumns || row > kConsoleRows) return {0, 0};
  return Cell(column, row);
}

int con_cursor_column() { return State().column; }
int con_cursor_row() { return State().row; }
bool con_reading_line() { return State().reading; }

}  // namespace veld
