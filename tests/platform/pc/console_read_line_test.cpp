// The line editor: keys in, line out, echo on the text screen.
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "console_fixture.h"
#include "platform/device/headless/headless.h"
#include "platform/device/headless/replay_script.h"
#include "platform/device/png_io.h"
#include "platform/pc/console.h"
#include "platform/pc/cp866.h"
#include "platform/pc/display.h"
#include "platform/pc/keyboard.h"
#include "platform/services/exit.h"
#include "support/replay_harness.h"

namespace veld {

namespace {

// A key as the device queues it: a character code, or an extended key's
// scan code.
struct Key {
  std::uint8_t code;
  bool extended = false;
};

constexpr std::uint8_t kCtrlB = 2;
const Key kEnter{13}, kBs{8}, kEsc{27}, kUp{kScanUp, true}, kF1{kScanF1, true}, kDel{kScanDel, true};

std::vector<Key> Typed(const std::string& utf8) {
  std::vector<Key> keys;
  for (const char c : Cp866FromUtf8(utf8)) keys.push_back({static_cast<std::uint8_t>(c)});
  return keys;
}

std::vector<Key> operator+(std::vector<Key> a, const std::vector<Key>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}
std::vector<Key> operator+(std::vector<Key> a, Key b) {
  a.push_back(b);
  return a;
}
std::vector<Key> operator+(Key a, const std::vector<Key>& b) { return std::vector<Key>{a} + b; }
std::vector<Key> operator+(Key a, Key b) { return std::vector<Key>{a, b}; }

void Push(const std::vector<Key>& keys) {
  for (const Key& key : keys) {
    if (key.extended) {
      kbd_push_extended(key.code);
    } else {
      kbd_push_char(key.code);
    }
  }
}

// Queues the keys and reads one line; the keys must end it.
std::string ReadLine(const std::vector<Key>& keys) {
  Push(keys);
  const std::string line = Utf8FromCp866(con_read_line());
  EXPECT_TRUE(kbd_queue_empty());
  return line;
}

class ReadLineTest : public ConsoleTest {};

TEST_F(ReadLineTest, EditingKeys) {
  struct Case {
    const char* what;
    std::vector<Key> keys;
    std::string line;
  };
  const Case cases[] = {
      {"plain", Typed("Иванов И.И.") + kEnter, "Иванов И.И."},
      {"empty", {kEnter}, ""},
      {"blanks are text", Typed("   ") + kEnter, "   "},
      {"backspace", Typed("abc") + kBs + Typed("d") + kEnter, "abd"},
      {"ctrl-s", Typed("abc") + Key{kCtrlS} + Key{kCtrlS} + kEnter, "a"},
      {"backspace on nothing", Key{kBs} + Typed("x") + kBs + kBs + Typed("y") + kEnter, "y"},
      {"esc", Typed("abc") + kEsc + Typed("de") + kEnter, "de"},
      {"ctrl-a", Typed("abc") + Key{kCtrlA} + kEnter, ""},
      // The scan codes of Up (72 'H'), F1 (59 ';') and Del (83 'S') do not
      // reach the line.
      {"extended keys", Typed("a") + kUp + kF1 + Typed("b") + kDel + kEnter, "ab"},
      {"control characters", Typed("a") + Key{kKeyTab} + Key{kCtrlB} + Key{kCtrlZ} + Key{127} + Typed("b") + kEnter,
       "ab"},
      {"whole CP866 upper half", Key{0x80} + Key{0xB0} + Key{0xE2} + Key{0xFF} + kEnter, "А░т\u00A0"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ReadLine(c.keys), c.line) << c.what;
  }
}

TEST_F(ReadLineTest, HoldsAtMost126Characters) {
  std::vector<Key> keys;
  for (int i = 0; i < 130; ++i) keys.push_back({static_cast<std::uint8_t>('0' + i % 10)});
  std::string expected;
  for (int i = 0; i < 126; ++i) expected.push_back(static_cast<char>('0' + i % 10));
  EXPECT_EQ(ReadLine(keys + kEnter), expected);

  // Room again after a removal, and only for one.
  EXPECT_EQ(ReadLine(keys + kBs + Typed("xy") + kEnter), expected.substr(0, 125) + "x");
}

TEST_F(ReadLineTest, RecallFromThePreviousLine) {
  struct Case {
    const char* what;
    std::vector<Key> keys;
    std::string line;
  };
  const Case cases[] = {
      {"ctrl-d one at a time", Key{kCtrlD} + Key{kCtrlD} + kEnter, "he"},
      {"ctrl-f the rest", Key{kCtrlF} + kEnter, "hello"},
      {"at the same position", Typed("HE") + Key{kCtrlD} + kEnter, "HEl"},
      {"then typing goes on", Typed("J") + Key{kCtrlF} + Typed("!") + kEnter, "Jello!"},
      {"nothing further", Typed("hello world") + Key{kCtrlF} + Key{kCtrlD} + kEnter, "hello world"},
      {"after esc", Typed("abc") + kEsc + Key{kCtrlF} + kEnter, "hello"},
      {"after backspace", Key{kCtrlF} + kBs + kBs + Key{kCtrlD} + kEnter, "hell"},
  };
  for (const Case& c : cases) {
    ReadLine(Typed("hello") + kEnter);
    EXPECT_EQ(ReadLine(c.keys), c.line) << c.what;
  }
  // The previous line is the last result, also one that was recalled.
  ReadLine(Typed("ab") + kEnter);
  ReadLine(Key{kCtrlF} + Typed("c") + kEnter);
  EXPECT_EQ(ReadLine(Key{kCtrlF} + kEnter), "abc");
  ReadLine({kEnter});
  EXPECT_EQ(ReadLine(Key{kCtrlF} + Typed("z") + kEnter), "z");
}

TEST_F(ReadLineTest, AFreshMachineHasNothingToRecallAndTextModeKeepsIt) {
  ReadLine(Typed("first run") + kEnter);
  con_reset();  // text mode entered anew within the same run
  EXPECT_EQ(ReadLine(Key{kCtrlF} + kEnter), "first run");
  StartTextScreen();  // a second run in the same process
  EXPECT_EQ(ReadLine(Key{kCtrlF} + Typed("x") + kEnter), "x");
}

TEST_F(ReadLineTest, RecallStopsAt126Characters) {
  std::vector<Key> long_line;
  for (int i = 0; i < 126; ++i) long_line.push_back({'q'});
  ReadLine(long_line + kEnter);
  EXPECT_EQ(ReadLine(Typed("ab") + Key{kCtrlF} + kEnter), "ab" + std::string(124, 'q'));
}

TEST_F(ReadLineTest, DropsAScanCodeLeftPending) {
  // A dialog took the 0 of an extended key; its scan code (72, 'H') waits.
  kbd_push_extended(kScanUp);
  ASSERT_EQ(kbd_read(), 0);
  ASSERT_TRUE(kbd_scan_code_pending());
  EXPECT_EQ(ReadLine(Typed("y") + kEnter), "y");

  // Without a pending scan code the first key is not dropped.
  kbd_push_char('H');
  ASSERT_EQ(kbd_read(), 'H');
  EXPECT_EQ(ReadLine(Typed("HI") + kEnter), "HI");
}

TEST_F(ReadLineTest, EchoesAtTheCursorInTheCurrentAttribute) {
  con_text_attr(0x1F);
  con_goto(30, 6);
  Push(Typed("abcd") + kBs + kBs + Typed("e"));
  kbd_push_char(kKeyEnter);
  EXPECT_EQ(Utf8FromCp866(con_read_line()), "abe");
  EXPECT_EQ(RowText(6, 29, 35), " abe   ");
  EXPECT_EQ(con_cell(30, 6).attribute, 0x1F);
  EXPECT_EQ(con_cell(33, 6).attribute, 0x1F);  // the blank left by the removed 'd'
  EXPECT_EQ(con_cell(34, 6).attribute, 0x07);
  EXPECT_EQ(con_cursor_column(), 1);
  EXPECT_EQ(con_cursor_row(), 7);

  // Esc blanks the whole echo and typing starts over where it began.
  con_goto(10, 9);
  EXPECT_EQ(ReadLine(Typed("abcdef") + kEsc + Typed("Z") + kEnter), "Z");
  EXPECT_EQ(RowText(9, 10, 16), "Z      ");
}

TEST_F(ReadLineTest, LongAnswerWrapsAndBackspaceCrossesTheRowStart) {
  con_write(Cp866FromUtf8("Фамилия,И.О.               : "));
  ASSERT_EQ(con_cursor_column(), 30);
  // 51 characters fill the row to column 80: the cursor goes to the next row.
  std::vector<Key> to_edge;
  for (int i = 0; i < 51; ++i) to_edge.push_back({'a'});
  Push(to_edge + kBs + Typed("Z"));
  // A removal at column 1 takes back column 80 of the row above.
  Push({kBs, kBs});
  Push(Typed("Yxyz") + kEnter);
  EXPECT_EQ(ReadLine({}), std::string(49, 'a') + "Yxyz");
  EXPECT_EQ(RowText(1, 78, 80), "aYx");
  EXPECT_EQ(RowText(2, 1, 3), "yz ");
  EXPECT_EQ(con_cursor_column(), 1);
  EXPECT_EQ(con_cursor_row(), 3);
  // The next prompt follows on the row after the wrapped answer.
  con_write(Cp866FromUtf8("Год рождения               : "));
  EXPECT_EQ(RowText(3, 1, 3), "Год");
}

TEST_F(ReadLineTest, AnswersBelowTheLastRowScrollTheScreen) {
  con_write_line("top");
  con_write("second");
  con_goto(1, 24);
  con_write(Cp866FromUtf8("Пол     (м/ж)              : "));
  ReadLine(Typed("ж") + kEnter);  // the line end on row 24 needs no scroll
  EXPECT_EQ(RowText(1, 1, 3), "top");
  con_write(Cp866FromUtf8("Текущая дата (дд/мм/гг)    : "));
  std::vector<Key> keys;
  for (int i = 0; i < 60; ++i) keys.push_back({static_cast<std::uint8_t>('0' + i % 10)});
  const std::string typed = ReadLine(keys + kEnter);
  ASSERT_EQ(typed.size(), 60u);
  // Wrapping past row 25 scrolled once, the line end once more.
  EXPECT_EQ(RowText(1, 1, 6), "      ");
  EXPECT_EQ(RowText(22, 1, 3), "Пол");
  EXPECT_EQ(RowText(22, 30, 30), "ж");
  EXPECT_EQ(RowText(23, 1, 7), "Текущая");
  EXPECT_EQ(RowText(23, 30, 80), typed.substr(0, 51));
  EXPECT_EQ(RowText(24, 1, 9), typed.substr(51));
  EXPECT_EQ(RowText(25), std::string(80, ' '));
  EXPECT_EQ(con_cursor_column(), 1);
  EXPECT_EQ(con_cursor_row(), 25);
}

TEST_F(ReadLineTest, EndsTheProgramWhenTheKeysRunOut) {
  Push(Typed("ab"));
  int code = -1;
  try {
    con_read_line();
  } catch (const ProgramExit& exit) {
    code = exit.code;
  }
  EXPECT_EQ(code, 120);
  EXPECT_FALSE(con_reading_line());
}

// The underline cursor blinks with a half-period of 250 ms: snapshots taken
// during the read at 100, 300 and 600 ms show it, hide it and show it again.
TEST_F(ReadLineTest, CursorBlinksWhileWaiting) {
  TempDir dir;
  const std::string a = (dir / "a.png").string(), b = (dir / "b.png").string(), c = (dir / "c.png").string();
  FeedScript("wait 100\nsnap " + a + "\nwait 200\nsnap " + b + "\nwait 300\nsnap " + c + "\nkey Enter\n");
  con_text_attr(0x1E);
  con_clear();
  con_goto(30, 9);
  con_read_line();

  // The cell at (30, 9): its bottom two pixel rows in yellow when the cursor shows.
  const auto underline = [](const std::string& path) {
    PngImage image;
    EXPECT_TRUE(ReadPngRgb(path, image));
    if (image.width_px != kScreenWidthPx || image.height_px != kScreenHeightPx) return -1;
    int yellow = 0;
    for (int y = 8 * 14 + 12; y < 9 * 14; ++y) {
      for (int x = 29 * 8; x < 30 * 8; ++x) yellow += image.rgb[y * kScreenWidthPx + x] == 0xFFFF55;
    }
    return yellow;
  };
  EXPECT_EQ(underline(a), 16);
  EXPECT_EQ(underline(b), 0);
  EXPECT_EQ(underline(c), 16);

  // After the read no cursor is drawn: the screen is all blank blue cells.
  EXPECT_FALSE(con_reading_line());
  std::vector<std::uint32_t> rgb(kScreenWidthPx * kScreenHeightPx);
  ComposeFrame(rgb.data());
  for (int y = 0; y < kScreenHeightPx; ++y) {
    for (int x = 0; x < kScreenWidthPx; ++x) ASSERT_EQ(rgb[y * kScreenWidthPx + x], 0x0000AAu) << x << "," << y;
  }
}

TEST_F(ReadLineTest, WithoutAScreenReadsALineFromStandardInput) {
  display_set_has_screen(false);
  std::istringstream input("Петров П.П.\r\nвторая\tстрока\n" + std::string(130, 'w'));
  std::streambuf* saved = std::cin.rdbuf(input.rdbuf());
  con_goto(30, 6);
  const TextLine first = con_read_line();
  const TextLine second = con_read_line();
  const TextLine third = con_read_line();  // ended by the end of input
  const TextLine fourth = con_read_line();
  std::cin.rdbuf(saved);
  std::cin.clear();
  EXPECT_EQ(Utf8FromCp866(first), "Петров П.П.");
  EXPECT_EQ(Utf8FromCp866(second), "втораястрока");  // control characters are not taken
  EXPECT_EQ(third, std::string(126, 'w'));
  EXPECT_EQ(fourth, "");
  // The cell screen shows the answers as if typed.
  EXPECT_EQ(RowText(6, 30, 40), "Петров П.П.");
  EXPECT_EQ(RowText(7, 1, 12), "втораястрока");
  EXPECT_EQ(con_cursor_row(), 11);
}

}  // namespace

}  // namespace veld
