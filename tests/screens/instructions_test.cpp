#include "screens/instructions.h"

#include <gtest/gtest.h>

#include "platform/pc/display.h"
#include "screen_fixture.h"
#include "screens/ask_continue.h"
#include "screens/instruction_texts.h"

namespace veld {

namespace {

constexpr std::uint8_t kGreyOnGrey = 0x77, kBlueOnGrey = 0x71, kRedOnGrey = 0x74;
constexpr std::uint8_t kBoxFrame = 0x38, kBoxBlank = 0x34, kBoxTitle = 0x3C;
constexpr std::uint8_t kButton = 0x30, kSelected = 0x5E;

// The instruction screen with the continue box; `selected` is 1 or 2.
ExpectedScreen InstructionScreen(int selected) {
  // Cleared in light grey while the foreground was still the text mode's
  // light grey; only the written characters are blue.
  ExpectedScreen screen(kGreyOnGrey);
  for (std::size_t i = 0; i < kInstructionLines.size(); ++i) {
    screen.Put(1, static_cast<int>(i) + 2, kInstructionLines[i], kBlueOnGrey);
  }
  screen.Put(31, 2, " Дорогой друг ", kRedOnGrey);
  screen.Put(25, 18, " Благодарим за сотрудничество ! ", kRedOnGrey);
  // The box's window is columns 29..50, rows 21..24, cleared in cyan while
  // the foreground was still red; the box itself is 21 columns wide.
  screen.Fill(29, 21, 50, 24, kBoxBlank);
  screen.Put(29, 21, "╔═══════════════════╗", kBoxFrame);
  screen.Put(29, 22, "║                   ║", kBoxFrame);
  screen.Put(29, 23, "║                   ║", kBoxFrame);
  screen.Put(29, 24, "╚═══════════════════╝", kBoxFrame);
  screen.Put(30, 21, "Продолжить работу ?", kBoxTitle);
  screen.Put(33, 23, "ДА", selected == 1 ? kSelected : kButton);
  screen.Put(41, 23, "НЕТ", selected == 2 ? kSelected : kButton);
  return screen;
}

std::string Repeat(std::string_view utf8, int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += utf8;
  return text;
}

class InstructionsTest : public ScreenFixture {};

TEST_F(InstructionsTest, ShowsTheBoxCaptionsAndContinueBoxWithEachButtonSelected) {
  struct Case {
    const char* keys;
    int selected;
  } cases[] = {
      {"key Esc\n", 1},
      {"key Right\nkey Esc\n", 2},
      {"key x\nkey Down\nkey Esc\n", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    Configure(c.keys);
    EnterGraphicsMode();
    RunState state;
    state.GraphMode = kEgaHighMode;
    state.ContinueFlag = 1;
    EXPECT_EQ(ExitCodeOf([&] { ShowInstructions(state); }), 0);
    EXPECT_EQ(state.ContinueFlag, 0);
    InstructionScreen(c.selected).ExpectOnScreen();
  }
}

TEST_F(InstructionsTest, ContinueBoxTogglesOnEveryKeyButEnterAndEsc) {
  struct Case {
    const char* name;
    std::vector<ScriptKey> keys;
    std::optional<int> exit_code;  // nothing: "ДА" confirmed
  } cases[] = {
      {"Enter at once", {{13, false}}, std::nullopt},
      {"Esc", {{27, false}}, 0},
      {"Enter on НЕТ", {{'x', false}, {13, false}}, 0},
      {"two toggles", {{' ', false}, {9, false}, {13, false}}, std::nullopt},
      {"cursor keys toggle", {{kScanRight, true}, {kScanLeft, true}, {kScanUp, true}, {13, false}}, 0},
      {"Esc after toggles", {{'a', false}, {27, false}}, 0},
      {"scan code 27 ends like Esc", {{27, true}}, 0},
      {"scan code 13 confirms like Enter", {{13, true}}, std::nullopt},
      {"scan code 13 on НЕТ", {{8, false}, {13, true}}, 0},
      {"Cyrillic letter toggles", {{0xA4, false}, {0xE2, false}, {13, false}}, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Configure("");
    for (const ScriptKey& key : c.keys) key.extended ? kbd_push_extended(key.code) : kbd_push_char(key.code);
    EXPECT_EQ(ExitCodeOf([] { AskContinue(); }), c.exit_code);
    EXPECT_TRUE(kbd_queue_empty());
    if (!c.exit_code) {
      // The window is the whole screen again: the cursor stands at its top
      // left, and a column beyond the box can be reached.
      EXPECT_EQ(con_cursor_column(), 1);
      EXPECT_EQ(con_cursor_row(), 1);
      con_goto(80, 25);
      EXPECT_EQ(con_cursor_column(), 80);
      EXPECT_EQ(con_cursor_row(), 25);
    }
  }
}

TEST_F(InstructionsTest, ContinueBoxWaitsWhileOnlyTogglesCome) {
  Configure("key Tab\nkey Right\nkey Space\n");
  EXPECT_EQ(ExitCodeOf([] { AskContinue(); }), 120);  // still waiting when the script ran out
  // The selection moved three times, from "ДА" to "НЕТ".
  EXPECT_EQ(con_cell(41, 23).attribute, kSelected);
  EXPECT_EQ(con_cell(33, 23).attribute, kButton);
}

TEST_F(InstructionsTest, QuestionnaireStoresTheAnswersAndReturnsToWhiteGraphics) {
  // 130 letters typed: the line takes 126.
  Configure(
      "key Enter\n"
      "type " +
      Repeat("Ж", 130) +
      "\nkey Enter\n"
      "type 1980\nkey Enter\n"
      "type высшее\nkey Enter\n"
      "key Enter\n"
      "type 01.02.26\nkey Enter\n");
  EnterGraphicsMode();
  RunState state;
  state.GraphMode = kEgaHighMode;
  state.ContinueFlag = 1;
  EXPECT_EQ(ExitCodeOf([&] { ShowInstructions(state); }), std::nullopt);

  EXPECT_EQ(state.ContinueFlag, 0);
  EXPECT_EQ(state.Subject.Name, Cp866FromUtf8(Repeat("Ж", 126)));
  EXPECT_EQ(state.Subject.YearOfBirth, "1980");
  EXPECT_EQ(state.Subject.Education, Cp866FromUtf8("высшее"));
  EXPECT_EQ(state.Subject.Sex, "");
  EXPECT_EQ(state.Subject.Date, "01.02.26");

  EXPECT_EQ(display_mode(), DisplayMode::Graphics);
  EXPECT_EQ(gr_get_bk_colour(), 15);
  EXPECT_EQ(gr_get_colour(), 15);
  for (int x : {0, 320, 639}) EXPECT_EQ(gr_get_pixel(x, 175), 0);
  EXPECT_TRUE(kbd_queue_empty());

  // The text screen as the questionnaire left it: the 126 characters of the
  // name run from column 30 of row 6 into row 7, so the later prompts stand
  // one row lower.
  ExpectedScreen screen(kBlueOnGrey);
  screen.Put(1, 2, "                Ответьте пожалуйста на несколько вопросов", kBlueOnGrey);
  screen.Put(1, 3, "          После каждого ответа не забудьте нажать клавишу < ENTER >", kBlueOnGrey);
  screen.Put(1, 6, "Фамилия,И.О.               : " + Repeat("Ж", 51), kBlueOnGrey);
  screen.Put(1, 7, Repeat("Ж", 75), kBlueOnGrey);
  screen.Put(1, 8, "Год рождения               : 1980", kBlueOnGrey);
  screen.Put(1, 9, "Образование (нач/сред/выс) : высшее", kBlueOnGrey);
  screen.Put(1, 10, "Пол     (м/ж)              : ", kBlueOnGrey);
  screen.Put(1, 11, "Текущая дата (дд/мм/гг)    : 01.02.26", kBlueOnGrey);
  screen.ExpectOnScreen();
}

}  // namespace

}  // namespace veld
