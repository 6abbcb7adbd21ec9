// The text screen: windows, writing, wrapping, scrolling, attributes.
#include <string>

#include <gtest/gtest.h>

#include "console_fixture.h"
#include "platform/pc/console.h"
#include "platform/pc/cp866.h"
#include "platform/pc/display.h"

namespace veld {

namespace {

// Corners are screen cells counted from 1, and Inside takes both ends as part of the area, so {28,
// 8, 68, 12} is 41 columns by 5 rows.
struct Rect {
  int x1, y1, x2, y2;
};

bool Inside(const Rect& r, int column, int row) {
  return column >= r.x1 && column <= r.x2 && row >= r.y1 && row <= r.y2;
}

TEST_F(ConsoleTest, ResetStateIsBlankGreyOnBlackWholeScreen) {
  // Attribute, window, cursor and text are all moved off their defaults first, so that each check
  // below has something con_reset must undo.
  con_text_attr(0x5E);
  con_window(10, 10, 20, 20);
  con_write("xyz");
  con_reset();
  for (int row = 1; row <= kConsoleRows; ++row) {
    for (int column = 1; column <= kConsoleColumns; ++column) {
      // ASSERT rather than EXPECT in the cell loops: the test stops at the first wrong cell
      // instead of reporting up to 2000 of them.
      ASSERT_EQ(con_cell(column, row).character, ' ');
      ASSERT_EQ(con_cell(column, row).attribute, 0x07);
    }
  }
  EXPECT_EQ(con_get_attr(), 0x07);
  EXPECT_EQ(con_cursor_column(), 1);
  EXPECT_EQ(con_cursor_row(), 1);
  con_goto(80, 25);  // the whole screen is the window again
  EXPECT_EQ(con_cursor_column(), 80);
  EXPECT_EQ(con_cursor_row(), 25);
}

TEST_F(ConsoleTest, InvalidWindowIsIgnored) {
  // The first four rectangles each pass one screen edge by a single cell, the next two have left
  // beyond right and top beyond bottom, and the last starts at a negative corner.
  const Rect invalid[] = {
      {0, 1, 80, 25}, {1, 0, 80, 25}, {1, 1, 81, 25}, {1, 1, 80, 26}, {21, 5, 20, 8}, {10, 9, 20, 8}, {-5, -5, 3, 3},
  };
  for (const Rect& r : invalid) {
    SCOPED_TRACE(testing::Message() << r.x1 << "," << r.y1 << "," << r.x2 << "," << r.y2);
    con_reset();
    con_window(10, 5, 20, 8);
    // Lands on screen cell 10 + 3 - 1 = 12, 5 + 2 - 1 = 6. That is away from the corner (10, 5),
    // because a window that is accepted sends the cursor to its own corner and the move would
    // show.
    con_goto(3, 2);
    con_window(r.x1, r.y1, r.x2, r.y2);
    // Window and cursor as they were: the cursor stays put and the window's
    // size still bounds con_goto.
    EXPECT_EQ(con_cursor_column(), 12);
    EXPECT_EQ(con_cursor_row(), 6);
    // The kept window is 11 by 4, so (11, 4) is its last cell, (20, 8) on the screen. Column 12
    // below is one too many and must leave the cursor at 20.
    con_goto(11, 4);
    EXPECT_EQ(con_where_x(), 11);
    EXPECT_EQ(con_cursor_column(), 20);
    EXPECT_EQ(con_cursor_row(), 8);
    con_goto(12, 1);
    EXPECT_EQ(con_cursor_column(), 20);
  }
}

TEST_F(ConsoleTest, WindowSetsCursorToItsCornerAndBoundsGoto) {
  con_window(80, 25, 80, 25);  // one cell is a valid window
  EXPECT_EQ(con_cursor_column(), 80);
  EXPECT_EQ(con_cursor_row(), 25);

  con_window(29, 21, 50, 24);
  EXPECT_EQ(con_cursor_column(), 29);
  EXPECT_EQ(con_cursor_row(), 21);
  con_goto(5, 3);
  EXPECT_EQ(con_cursor_column(), 33);
  EXPECT_EQ(con_cursor_row(), 23);
  EXPECT_EQ(con_where_x(), 5);
  EXPECT_EQ(con_where_y(), 3);

  // The window is 22 columns by 4 rows. A position with even one bad coordinate is dropped whole,
  // not clamped: {22, 5} has a valid column, yet the cursor stays at (33, 23) from the con_goto(5,
  // 3) above.
  const int outside[][2] = {{0, 1}, {1, 0}, {23, 1}, {1, 5}, {-1, 2}, {22, 5}};
  for (const auto& position : outside) {
    con_goto(position[0], position[1]);
    EXPECT_EQ(con_cursor_column(), 33) << position[0] << "," << position[1];
    EXPECT_EQ(con_cursor_row(), 23) << position[0] << "," << position[1];
  }
  con_goto(22, 4);  // the window's last cell
  EXPECT_EQ(con_cursor_column(), 50);
  EXPECT_EQ(con_cursor_row(), 24);
}

TEST_F(ConsoleTest, ClearFillsOnlyTheWindowInTheCurrentAttribute) {
  MarkScreen();
  const Rect window{28, 8, 68, 12};
  con_window(window.x1, window.y1, window.x2, window.y2);
  // Moves the cursor off the corner, so that finding it at (28, 8) afterwards proves con_clear
  // brought it home.
  con_goto(5, 4);
  con_text_attr(0x1E);
  con_clear();
  EXPECT_EQ(con_cursor_column(), 28);
  EXPECT_EQ(con_cursor_row(), 8);
  for (int row = 1; row <= kConsoleRows; ++row) {
    for (int column = 1; column <= kConsoleColumns; ++column) {
      if (Inside(window, column, row)) {
        ASSERT_EQ(con_cell(column, row).character, ' ') << column << "," << row;
        ASSERT_EQ(con_cell(column, row).attribute, 0x1E) << column << "," << row;
      } else {
        ASSERT_TRUE(IsMark(column, row)) << column << "," << row;
      }
    }
  }
}

TEST_F(ConsoleTest, WritingWrapsAtTheWindowsRightEdge) {
  MarkScreen();
  con_window(10, 5, 14, 8);
  // Cleared before the attribute changes, so blank cells hold 0x07 and can be told from those
  // written in 0x4F.
  con_clear();
  con_text_attr(0x4F);
  con_write("abcdefg");
  EXPECT_EQ(RowText(5, 10, 14), "abcde");
  EXPECT_EQ(RowText(6, 10, 14), "fg   ");
  EXPECT_EQ(con_cell(10, 5).attribute, 0x4F);
  EXPECT_EQ(con_cell(11, 6).attribute, 0x4F);
  EXPECT_EQ(con_cell(12, 6).attribute, 0x07);  // cleared, not written
  EXPECT_EQ(con_cursor_column(), 12);
  EXPECT_EQ(con_cursor_row(), 6);
  // Columns 9 and 15 flank the window; their marks must survive both the clear and the wrap.
  for (int row = 5; row <= 8; ++row) {
    EXPECT_TRUE(IsMark(9, row));
    EXPECT_TRUE(IsMark(15, row));
  }
}

TEST_F(ConsoleTest, ScrollingMovesOnlyTheWindow) {
  MarkScreen();
  const Rect window{10, 5, 14, 7};
  con_window(window.x1, window.y1, window.x2, window.y2);
  con_clear();
  // Fourteen characters in a window of 5 by 3 = 15 cells, so the cursor rests on the last cell and
  // nothing has scrolled yet.
  con_write("11111222223333");  // fills all but the bottom-right cell
  EXPECT_EQ(con_cursor_column(), 14);
  EXPECT_EQ(con_cursor_row(), 7);
  // Changed just before the scroll, so the blank row it brings in can be told from the rows that
  // were only moved up.
  con_text_attr(0x2A);
  con_write("3");  // the bottom-right cell: scrolls at once
  EXPECT_EQ(RowText(5, 10, 14), "22222");
  EXPECT_EQ(RowText(6, 10, 14), "33333");
  EXPECT_EQ(RowText(7, 10, 14), "     ");
  EXPECT_EQ(con_cell(10, 7).attribute, 0x2A);  // the new row in the current attribute
  EXPECT_EQ(con_cell(14, 6).attribute, 0x2A);  // the moved cell keeps its own
  EXPECT_EQ(con_cell(10, 6).attribute, 0x07);
  EXPECT_EQ(con_cursor_column(), 10);
  EXPECT_EQ(con_cursor_row(), 7);

  // One scroll would still leave "33333" on row 5; it takes the second to push it out.
  con_write("\n\n");  // line feeds on the last row scroll too
  EXPECT_EQ(RowText(5, 10, 14), "     ");
  for (int row = 1; row <= kConsoleRows; ++row) {
    for (int column = 1; column <= kConsoleColumns; ++column) {
      if (!Inside(window, column, row)) {
        ASSERT_TRUE(IsMark(column, row)) << column << "," << row;
      }
    }
  }
}

TEST_F(ConsoleTest, ControlCharactersMoveTheCursorAndPrintNothing) {
  struct Case {
    const char* text;
    const char* row1;  // window row 1, 6 columns
    const char* row2;
    int column, row;  // cursor, relative to the window
  };
  // CR returns to column 1 of the same row, and LF goes down keeping the column, so "abc\nX" puts
  // X in column 4 of row 2. BS moves left without erasing, and the next character overwrites. In
  // "abcdef\bX" the f has already wrapped the cursor to row 2, where BS has nowhere to go. The
  // literal with BEL is split in two because "\x07b" would be read as one hex escape.
  const Case cases[] = {
      {"abc\rX", "Xbc   ", "      ", 2, 1},
      {"abc\nX", "abc   ", "   X  ", 5, 2},
      {"abc\r\nX", "abc   ", "X     ", 2, 2},
      {"abc\bX", "abX   ", "      ", 4, 1},
      {"\b\bX", "X     ", "      ", 2, 1},      // BS stops at the left edge
      {"abcdef\bX", "abcdef", "X     ", 2, 2},  // nor crosses back to the row above
      {"a\x07"
       "b",
       "ab    ", "      ", 3, 1},  // BEL takes no cell
      {"\x07\x07\x07", "      ", "      ", 1, 1},
      {"ab\r\r\n\n", "ab    ", "      ", 1, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.text)));
    con_reset();
    // Six columns by four rows: the deepest case ends on row 3, so none of them scrolls.
    con_window(31, 11, 36, 14);
    con_write(c.text);
    EXPECT_EQ(RowText(11, 31, 36), c.row1);
    EXPECT_EQ(RowText(12, 31, 36), c.row2);
    EXPECT_EQ(con_where_x(), c.column);
    EXPECT_EQ(con_where_y(), c.row);
    EXPECT_EQ(RowText(11, 30, 30), " ");
  }
}

TEST_F(ConsoleTest, WriteLineEndsWithCarriageReturnAndLineFeed) {
  con_window(5, 3, 20, 4);
  // The text starts in column 4, so the return to column 1 afterwards is visible as well as the
  // step down.
  con_goto(4, 1);
  con_write_line("ab");
  EXPECT_EQ(con_where_x(), 1);
  EXPECT_EQ(con_where_y(), 2);
  con_write_line();
  // The second line end was on the window's last row: one scroll.
  EXPECT_EQ(RowText(3, 5, 10), "      ");
  EXPECT_EQ(con_where_y(), 2);
  // The console takes CP866 bytes and its cells hold those codes, 0xF0 for the first letter, while
  // RowText is compared with UTF-8.
  con_write(Cp866FromUtf8("Ёж"));
  EXPECT_EQ(RowText(4, 5, 6), "Ёж");
  EXPECT_EQ(con_cell(5, 4).character, 0xF0);
}

TEST_F(ConsoleTest, AttributeRules) {
  struct Case {
    std::uint8_t before;
    char what;  // 'c' text colour, 'b' background, 'a' attribute
    int value;
    std::uint8_t after;
  };
  // The low four bits are the foreground, the next three the background and the top bit is blink.
  // Colour 14 on 0x9F gives (0x9F & 0x70) | 0x0E = 0x1E; background 15 on 0x8E gives (0x8E & 0x8F)
  // | 0x70 = 0xFE.
  const Case cases[] = {
      {0x17, 'c', 14, 0x1E},                           // keeps the background
      {0x9F, 'c', 14, 0x1E},                           // clears blink
      {0x70, 'c', 0x1C, 0x7C},                         // only the low four bits
      {0x5E, 'c', 0, 0x50},    {0x1E, 'b', 8, 0x0E},   // 8 gives black
      {0x07, 'b', 7, 0x77},    {0x8E, 'b', 15, 0xFE},  // three low bits; foreground and blink kept
      {0x3F, 'b', 5, 0x5F},    {0x07, 'a', 0x30, 0x30}, {0x07, 'a', 0xDE, 0xDE},
  };
  for (const Case& c : cases) {
    con_text_attr(c.before);
    if (c.what == 'c') con_text_colour(c.value);
    if (c.what == 'b') con_text_background(c.value);
    if (c.what == 'a') con_text_attr(static_cast<std::uint8_t>(c.value));
    // The cast makes the message show a number; a std::uint8_t would be streamed as a character.
    EXPECT_EQ(con_get_attr(), c.after) << c.what << " " << c.value << " on " << int(c.before);
    // Brings the cursor back to (1, 1), the cell checked below, after the previous case's write.
    con_reset();
    con_text_attr(c.after);
    con_write("x");
    EXPECT_EQ(con_cell(1, 1).attribute, c.after);
  }
}

TEST_F(ConsoleTest, EveryChangeTouchesTheDisplay) {
  // Lambdas without captures convert to plain function pointers. The actions run in order on one
  // shared console state, and BEL is listed although it changes no cell.
  const struct {
    const char* what;
    void (*action)();
  } actions[] = {
      {"write", [] { con_write("a"); }},
      {"write BEL", [] { con_write("\x07"); }},
      {"write line", [] { con_write_line(); }},
      {"clear", [] { con_clear(); }},
      {"window", [] { con_window(2, 2, 5, 5); }},
      {"goto", [] { con_goto(2, 2); }},
      {"reset", [] { con_reset(); }},
  };
  for (const auto& a : actions) {
    // Only growth is required, so an action may raise the counter by more than one.
    const std::uint64_t before = display_generation();
    a.action();
    EXPECT_GT(display_generation(), before) << a.what;
  }
}

TEST_F(ConsoleTest, WithoutAScreenWritesGoToTheTerminalToo) {
  display_set_has_screen(false);
  testing::internal::CaptureStdout();
  con_write(Cp866FromUtf8("Ошибка графики :"));
  con_write_line("x\x07y\bz");
  con_write_line(Cp866FromUtf8("╔═╗"));
  // Capture ends here, before the checks, so their failure messages reach the real output.
  const std::string out = testing::internal::GetCapturedStdout();
  // BEL and BS are left out of the terminal's text, which keeps both y and z. On the screen BS
  // steps back and z replaces y, hence "xz" below.
  EXPECT_EQ(out, "Ошибка графики :xyz\n╔═╗\n");
  EXPECT_EQ(RowText(1, 1, 18), "Ошибка графики :xz");
  EXPECT_EQ(RowText(2, 1, 3), "╔═╗");
}

}  // namespace

}  // namespace veld
