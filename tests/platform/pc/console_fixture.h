#pragma once
// A text screen as text mode leaves it, on the headless device with an empty
// script, and helpers to read it back.
#include <string>

#include <gtest/gtest.h>

#include "platform/device/headless/headless.h"
#include "platform/pc/console.h"
#include "platform/pc/cp866.h"
#include "platform/pc/display.h"
#include "platform/pc/keyboard.h"
#include "support/fresh_platform.h"

namespace veld {

class ConsoleTest : public ::testing::Test {
 protected:
  void SetUp() override { StartTextScreen(); }
};

// The characters of screen row `row`, columns x1..x2, as UTF-8.
inline std::string RowText(int row, int x1 = 1, int x2 = kConsoleColumns) {
  std::string cp866;
  for (int column = x1; column <= x2; ++column) cp866.push_back(static_cast<char>(con_cell(column, row).character));
  return Utf8FromCp866(cp866);
}

// Marks every cell with a character and attribute of its own, so that what a
// call changed shows: row r column c holds 'A' + (r + c) % 26 in attribute
// (r * 80 + c) % 256.
inline void MarkScreen() {
  con_window(1, 1, kConsoleColumns, kConsoleRows);
  for (int row = 1; row <= kConsoleRows; ++row) {
    for (int column = 1; column <= kConsoleColumns; ++column) {
      con_goto(column, row);
      con_text_attr(static_cast<std::uint8_t>((row * 80 + column) % 256));
      const char mark = static_cast<char>('A' + (row + column) % 26);
      // The bottom-right cell would scroll the screen: leave it as it is.
      if (row < kConsoleRows || column < kConsoleColumns) con_write(std::string(1, mark));
    }
  }
  con_text_attr(0x07);
}

inline bool IsMark(int column, int row) {
  if (row == kConsoleRows && column == kConsoleColumns) return con_cell(column, row).character == ' ';
  const ConsoleCell cell = con_cell(column, row);
  return cell.character == 'A' + (row + column) % 26 && cell.attribute == (row * 80 + column) % 256;
}

}  // namespace veld
