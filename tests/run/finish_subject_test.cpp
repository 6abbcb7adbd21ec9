#include "run/finish_subject.h"

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/device/headless/headless.h"
#include "platform/files/files.h"
#include "platform/pc/clock.h"
#include "platform/pc/console.h"
#include "platform/pc/cp866.h"
#include "platform/pc/display.h"
#include "platform/pc/keyboard.h"
#include "platform/pc/sound.h"
#include "support/scratch_directory.h"

namespace veld {

namespace {

// A clean text screen and keyboard, and the device fed with `script`.
void Start(const std::string& script = "") {
  StartTextScreen(script);
  clk_seed(12345);
  snd_off();
}

RunState SubjectWithReport() {
  WriteBytes("report.doc", "the report\r\n");
  return RunState{};
}

// The CP866 text on the screen from (column, row) on, as UTF-8.
std::string ScreenText(int column, int row, std::size_t length) {
  std::string text;
  for (std::size_t i = 0; i < length; ++i)
    text.push_back(static_cast<char>(con_cell(column + static_cast<int>(i), row).character));
  return Utf8FromCp866(text);
}

// Every cell of the text at (column, row) is in `attribute`.
void ExpectAttribute(int column, int row, std::size_t length, std::uint8_t attribute) {
  for (std::size_t i = 0; i < length; ++i) {
    EXPECT_EQ(con_cell(column + static_cast<int>(i), row).attribute, attribute)
        << "column " << column + static_cast<int>(i) << " row " << row;
  }
}

int Background(int column, int row) { return con_cell(column, row).attribute >> 4 & 7; }

// Every cell of the rectangle has `background`.
void ExpectBackground(int x1, int y1, int x2, int y2, int background) {
  for (int row = y1; row <= y2; ++row) {
    for (int column = x1; column <= x2; ++column) {
      ASSERT_EQ(Background(column, row), background) << "column " << column << " row " << row;
    }
  }
}

std::size_t Length(const std::string& utf8) { return Cp866FromUtf8(utf8).size(); }

void ExpectQuestionBox() {
  ExpectBackground(1, 1, 80, 7, 7);
  ExpectBackground(1, 8, 27, 25, 7);
  ExpectBackground(28, 8, 68, 9, 1);
  ExpectBackground(69, 10, 70, 14, 0);  // shadow to the right
  ExpectBackground(30, 13, 70, 14, 0);  // shadow below
  ExpectBackground(71, 8, 80, 25, 7);
  ExpectBackground(28, 15, 80, 25, 7);
  const std::string ready = "Файл отчета REPORT.DOC сформирован";
  EXPECT_EQ(ScreenText(30, 9, Length(ready)), ready);
  ExpectAttribute(30, 9, Length(ready), 0x1E);
}

TEST(FinishSubject, TheDecliningKeysEndTheWorkWithoutTheRenameBox) {
  for (std::uint8_t key : {std::uint8_t{'N'}, std::uint8_t{'n'}, std::uint8_t{0x92}, std::uint8_t{0xE2}}) {
    ScratchDirectory dir;
    Start();
    kbd_push_char(key);
    RunState state = SubjectWithReport();
    FinishSubject(state);
    EXPECT_EQ(state.ContinueFlag, 0) << int{key};
    EXPECT_EQ(state.LastKey, key);
    ExpectQuestionBox();
    ExpectBackground(28, 10, 68, 12, 1);  // no rename box over it
    const std::string question = "Будете продолжать работу (Y/N) ?";
    EXPECT_EQ(ScreenText(30, 10, Length(question) + 1), question + " ") << "the bell prints nothing";
    ExpectAttribute(30, 10, Length(question), 0x1E);
    // The window stays the question box, the text colour blue.
    EXPECT_EQ(con_get_attr(), 0x11);
    con_goto(1, 1);
    con_write("#");
    EXPECT_EQ(con_cell(28, 8).character, '#');
    EXPECT_EQ(ReadBytes("report.doc"), "the report\r\n");
  }
}

TEST(FinishSubject, EveryOtherKeyGoesOnToTheRenameBox) {
  struct Key {
    std::uint8_t code;
    bool extended;
  };
  const Key keys[] = {{'Y', false}, {'y', false},  {kKeyEnter, false}, {kKeyEsc, false}, {' ', false},
                      {'q', false}, {0x8D, false}, {0xAD, false},      {kScanUp, true},  {kScanF1, true}};
  for (const Key& key : keys) {
    ScratchDirectory dir;
    Start();
    if (key.extended) {
      kbd_push_extended(key.code);
    } else {
      kbd_push_char(key.code);
    }
    kbd_push_char(kKeyEnter);  // no new name
    RunState state = SubjectWithReport();
    FinishSubject(state);
    EXPECT_EQ(state.ContinueFlag, 1) << int{key.code};
    EXPECT_EQ(state.LastKey, key.extended ? 0 : key.code);
    // An extended key's scan code does not reach the name: nothing is renamed.
    EXPECT_EQ(Background(25, 10), 5);
    EXPECT_EQ(ReadBytes("report.doc"), "the report\r\n");
    EXPECT_EQ(con_get_attr() & 0x0F, 1);
  }
}

TEST(FinishSubject, DrawsTheRenameBoxOverTheQuestionBoxAndRenames) {
  ScratchDirectory dir;
  Start("key y\ntype subject1.doc\nkey Enter\n");
  RunState state = SubjectWithReport();
  FinishSubject(state);

  const std::vector<std::string> lines = {
      "Для продолжения работы",
      "Вам необходимо переименовать",
      "файл REPORT.DOC ",
      "Введите новое имя файла",
      "( 8 символов + \".\" + 3 символа ) или,",
      "если не хотите менять, то",
      "нажмите < ENTER >: ",
  };
  EXPECT_EQ(Length(lines[4]), 37u);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const int row = 11 + static_cast<int>(i);
    EXPECT_EQ(ScreenText(27, row, Length(lines[i])), lines[i]) << "row " << row;
    ExpectAttribute(27, row, Length(lines[i]), 0x5E);
  }
  // Nothing but blanks after the lines; the name is echoed right after the
  // last prompt, from column 46 of row 17.
  for (int row = 11; row <= 16; ++row) {
    EXPECT_EQ(ScreenText(27 + static_cast<int>(Length(lines[row - 11])), row, 1), " ") << "row " << row;
  }
  EXPECT_EQ(ScreenText(46, 17, 14), "subject1.doc  ");
  ExpectBackground(25, 10, 65, 10, 5);
  ExpectBackground(66, 12, 70, 20, 0);  // shadow to the right
  ExpectBackground(28, 19, 70, 20, 0);  // shadow below
  ExpectBackground(71, 10, 80, 25, 7);
  ExpectBackground(1, 19, 27, 25, 7);
  // Above and beside it the question box still shows, with its shadow.
  ExpectBackground(28, 8, 68, 9, 1);
  ExpectBackground(66, 10, 68, 11, 1);
  ExpectBackground(69, 10, 70, 11, 0);
  const std::string ready = "Файл отчета REPORT.DOC сформирован";
  EXPECT_EQ(ScreenText(30, 9, Length(ready)), ready);

  EXPECT_EQ(state.ContinueFlag, 1);
  EXPECT_FALSE(std::filesystem::exists("report.doc"));
  EXPECT_EQ(ReadBytes("subject1.doc"), "the report\r\n");
  // The window is the whole screen again, the text colour blue.
  EXPECT_EQ(con_get_attr() & 0x0F, 1);
  con_goto(1, 25);
  con_write("#");
  EXPECT_EQ(con_cell(1, 25).character, '#');
}

TEST(FinishSubject, TheNameIsTakenAsTyped) {
  struct Case {
    const char* typed;    // UTF-8
    const char* on_disk;  // UTF-8
  } cases[] = {
      {"   ", "   "},
      {" a.doc ", " a.doc "},
      {"Иванов.doc", "Иванов.doc"},
      {"a-rather-long-report-name.document", "a-rather-long-report-name.document"},
  };
  for (const Case& c : cases) {
    ScratchDirectory dir;
    Start(std::string("key y\ntype ") + c.typed + "\nkey Enter\n");
    RunState state = SubjectWithReport();
    FinishSubject(state);
    EXPECT_EQ(ReadBytes(c.on_disk), "the report\r\n") << '"' << c.typed << '"';
    EXPECT_FALSE(std::filesystem::exists("report.doc"));
  }
}

// The rename never replaces a file: a failure ends the program, the report
// keeps its name, and nothing is overwritten.
TEST(FinishSubject, AFailedRenameEndsTheProgramAndOverwritesNothing) {
  struct Case {
    const char* typed;
    int exit_code;
  } cases[] = {
      {"old.doc", kIoAccessDenied},
  };
  for (const Case& c : cases) {
    ScratchDirectory dir;
    WriteBytes("old.doc", "an earlier subject\r\n");
    Start(std::string("key y\ntype ") + c.typed + "\nkey Enter\n");
    RunState state = SubjectWithReport();
    EXPECT_EQ(ExitCodeOf([&] { FinishSubject(state); }), c.exit_code) << c.typed;
    EXPECT_EQ(state.ContinueFlag, 0);
    EXPECT_EQ(ReadBytes("report.doc"), "the report\r\n");
    EXPECT_EQ(ReadBytes("old.doc"), "an earlier subject\r\n");
  }
}

// A name that is not a plain file name in the working folder, or one the
// program keeps for its work in progress (which the next start would remove
// or complete), is refused under the prompt and asked again; the report
// keeps its name until a good one comes.
TEST(FinishSubject, ANameOutsideTheFolderTooLongOrTheProgramsOwnIsAskedAgain) {
  const std::string outside = "Только имя файла, без / \\ и ..";
  const std::string too_long = "Слишком длинное имя, введите короче";
  const std::string own = "Это имя служебное, введите другое";
  std::string long_name;
  for (int i = 0; i < 90; ++i) long_name += "№";  // 270 bytes in the file system
  const struct {
    std::string typed;  // UTF-8
    std::string refusal;
  } cases[] = {
      {"../x.doc", outside}, {"sub/x.doc", outside}, {"a\\b.doc", outside},        {"..", outside},
      {".", outside},        {long_name, too_long},  {"report.doc.veld-tmp", own}, {"subject.veld-journal", own},
      {"A.VELD-TMP", own},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    ScratchDirectory dir;
    std::filesystem::create_directory("sub");
    Start("key y\ntype " + c.typed + "\nkey Enter\ntype kept.doc\nkey Enter\n");
    RunState state = SubjectWithReport();
    FinishSubject(state);
    // The refusal stays in the box's last row, at screen column 27, row 18.
    EXPECT_EQ(ScreenText(27, 18, Length(c.refusal)), c.refusal);
    EXPECT_EQ(ReadBytes("kept.doc"), "the report\r\n");
    EXPECT_FALSE(std::filesystem::exists("report.doc"));
    EXPECT_EQ(state.ContinueFlag, 1);
    EXPECT_FALSE(std::filesystem::exists("x.doc") || std::filesystem::exists("sub/x.doc"));
  }
}

TEST(FinishSubject, TheNameTheReportHasLeavesItAsItIs) {
  ScratchDirectory dir;
  Start("key y\ntype report.doc\nkey Enter\n");
  RunState state = SubjectWithReport();
  FinishSubject(state);
  EXPECT_EQ(state.ContinueFlag, 1);
  EXPECT_EQ(ReadBytes("report.doc"), "the report\r\n");
}

// Tones from the speaker log: (start ms, hz) of each beep, checking that
// each lasts 90 ms and the next starts 50 ms (and a poll) later.
std::vector<int> Beeps() {
  std::vector<int> beeps;
  const std::vector<ToneChange>& tones = HeadlessTones();
  for (std::size_t i = 0; i < tones.size(); ++i) {
    if (tones[i].hz == 0) continue;
    beeps.push_back(tones[i].hz);
    EXPECT_LT(i + 1, tones.size());
    if (i + 1 < tones.size()) {
      EXPECT_EQ(tones[i + 1].hz, 0);
      EXPECT_EQ(tones[i + 1].ms - tones[i].ms, 90u);
    }
  }
  return beeps;
}

TEST(BeepUntilKey, AWaitingKeyGetsExactlyOneBeepAndStaysWaiting) {
  Start();
  kbd_push_char('y');
  BeepUntilKey();
  const std::vector<int> beeps = Beeps();
  ASSERT_EQ(beeps.size(), 1u);
  EXPECT_GE(beeps[0], 200);
  EXPECT_LE(beeps[0], 399);
  EXPECT_EQ(snd_current_hz(), 0);
  ASSERT_TRUE(kbd_pressed());
  EXPECT_EQ(kbd_read(), 'y');
}

TEST(BeepUntilKey, BeepsAtRandomPitchesUntilAKeyComes) {
  Start("wait 1000\nkey y\n");
  BeepUntilKey();
  const std::vector<int> beeps = Beeps();
  // A cycle is 140 ms (and the poll's 1 ms): the key at 1000 ms is seen at
  // the end of the eighth cycle.
  EXPECT_EQ(beeps.size(), 8u);
  bool pitches_differ = false;
  for (int hz : beeps) {
    EXPECT_GE(hz, 200);
    EXPECT_LE(hz, 399);
    pitches_differ = pitches_differ || hz != beeps[0];
  }
  EXPECT_TRUE(pitches_differ);
  EXPECT_EQ(snd_current_hz(), 0);
  EXPECT_EQ(kbd_read(), 'y');
}

TEST(BeepUntilKey, NoKeyEverEndsTheRunThroughTheDevice) {
  Start();
  EXPECT_EQ(ExitCodeOf([] { BeepUntilKey(); }), 120);
  EXPECT_EQ(Beeps().size(), 1u) << "the key is looked for only after a whole beep";
}

}  // namespace

}  // namespace veld
