#include "items/item.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "items_fixture.h"
#include "platform/device/headless/headless.h"
#include "platform/files/files.h"
#include "platform/pc/clock.h"
#include "platform/pc/graphics.h"
#include "platform/pc/keyboard.h"

namespace veld {

namespace {
using namespace items_test;

const std::string kBlank11(11, ' ');

int RowY(int k) { return 2 + 12 * (k - 1); }

// Lines joined with CR LF, each ended by one.
std::string Lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

// Nine answers "<prefix> 1" .. "<prefix> 9".
std::vector<std::string> Answers(const std::string& prefix) {
  std::vector<std::string> answers;
  for (int j = 1; j <= 9; ++j) answers.push_back(prefix + " " + std::to_string(j));
  return answers;
}

// The item screen as it must look, drawn from the layout table: picture at
// (200, 130); row k at y = 2 + 12(k - 1), situation at x 4 in dark grey,
// answer at x 160 in blue, the highlighted answer in light magenta.
Screen ExpectedScreen(const std::vector<std::string>& situations, const std::vector<std::string>& answers,
                      int highlighted, const std::vector<std::uint8_t>& picture) {
  gr_clear();
  gr_put_image(200, 130, picture.data(), picture.size(), 0);
  for (int k = 1; k <= 9; ++k) {
    const std::size_t i = static_cast<std::size_t>(k - 1);
    gr_set_colour(8);
    if (i < situations.size()) gr_text_xy(4, RowY(k), situations[i]);
    gr_set_colour(k == highlighted ? 13 : 1);
    if (i < answers.size()) gr_text_xy(160, RowY(k), answers[i]);
  }
  return CopyScreen();
}

class Item : public ::testing::Test {
 protected:
  void SetUp() override { EnterWhiteGraphics(); }
  void TearDown() override {
    kbd_reset();
    if (files_.answers.mode != TextFile::Mode::Closed) TextClose(files_.answers);
    if (files_.questions.mode != TextFile::Mode::Closed) TextClose(files_.questions);
  }
  void OpenItemFiles(const std::string& answers, const std::string& questions) {
    WriteFile("answer.dat", answers);
    WriteFile("question.dat", questions);
    veld::OpenItemFiles(files_);
  }
  // Runs item n with Enter waiting; returns the exit code if it ended the program.
  std::optional<int> RunConfirmed(std::uint8_t n) {
    kbd_push_char(kKeyEnter);
    return ExitCodeOf([&] { RunItem(state_, files_, n); });
  }
  // The nine situation lines as they stand in the state.
  std::vector<std::string> SituationLines() const {
    return std::vector<std::string>(state_.Item.SituationLines.items.begin(), state_.Item.SituationLines.items.end());
  }
  std::vector<std::string> AnswerLines() const {
    return std::vector<std::string>(state_.Item.AnswerLines.items.begin(), state_.Item.AnswerLines.items.end());
  }

  ScratchDir dir_;
  RunState state_;
  ItemFiles files_;
};

// The lines given, then the 11-blank preset up to nine.
std::vector<std::string> Padded(std::vector<std::string> lines) {
  while (lines.size() < 9) lines.push_back(kBlank11);
  return lines;
}

TEST_F(Item, ScreenShowsTextsAndPictureWhereTheLayoutPutsThem) {
  const std::vector<std::string> situations = {"First line", "A situation line longer than the column", "Third"};
  const std::vector<std::string> answers = Answers("Answer");
  const std::vector<std::uint8_t> picture = PictureBytes(120, 80);
  OpenItemFiles(Lines(answers), Lines(situations) + "!\r\n");
  WriteBytes("pic1.img", picture);
  gr_fill_style(1, 4);
  gr_bar(0, 0, 639, 349);  // left over from before: the item clears it

  // No key: the menu highlights line 1 and waits.
  UseKeys({});
  EXPECT_EQ(ExitCodeOf([&] { RunItem(state_, files_, 1); }), std::optional<int>(120));
  const Screen actual = CopyScreen();

  // Row by row: dark grey at x 4.., blue at x 160.., line 1 highlighted;
  // nothing between the rows.
  for (int k = 1; k <= 9; ++k) {
    const std::vector<int> situation_ink = InkColours(4, RowY(k), 155, RowY(k) + 7);
    EXPECT_EQ(situation_ink, k <= 3 ? std::vector<int>{8} : std::vector<int>{}) << "row " << k;
    const std::vector<int> answer_ink = k == 2 ? std::vector<int>{1, 8} : std::vector<int>{k == 1 ? 13 : 1};
    EXPECT_EQ(InkColours(160, RowY(k), 639, RowY(k) + 7), answer_ink) << "row " << k;
    EXPECT_EQ(InkColours(0, RowY(k) + 8, 639, RowY(k) + 11), std::vector<int>{}) << "below row " << k;
  }
  EXPECT_EQ(InkColours(0, 0, 3, 129), std::vector<int>{});
  EXPECT_EQ(InkColours(0, 0, 639, 1), std::vector<int>{});

  EXPECT_TRUE(SameScreen(actual, ExpectedScreen(situations, answers, 1, picture)));
}

struct SituationCase {
  const char* what;
  std::string questions;
  std::vector<std::string> first;   // situation lines of picture 1
  std::vector<std::string> second;  // of picture 2
};

TEST_F(Item, SituationLinesUpToTheTerminator) {
  std::vector<std::string> eleven;
  for (int i = 1; i <= 11; ++i) eleven.push_back("line " + std::to_string(i));
  const std::vector<std::string> first_nine(eleven.begin(), eleven.begin() + 9);
  const SituationCase cases[] = {
      {"none", "!\r\nNext\r\n!\r\n", {}, {"Next"}},
      {"three", "a\r\nbb\r\nccc\r\n!\r\n!\r\n", {"a", "bb", "ccc"}, {}},
      {"empty first line", "\r\nSecond\r\n!\r\nNext\r\n!\r\n", {"", "Second"}, {"Next"}},
      {"empty line between", "One\r\n\r\nThree\r\n!\r\n!\r\n", {"One", "", "Three"}, {}},
      {"blank then !", " !\r\nx\r\n!whatever follows\r\nNext\r\n!\r\n", {" !", "x"}, {"Next"}},
      {"! in a later column", "a!b\r\n!!\r\n!\r\n", {"a!b"}, {}},
      {"more than nine", Lines(eleven) + "!\r\nNext\r\n!\r\n", first_nine, {"Next"}},
      {"no terminator at the end", "a\r\nb", {"a", "b"}, {}},
      {"file ends after an empty line", "a\r\n\r\n", {"a", ""}, {}},
      {"Ctrl-Z ends the file", "a\r\n\x1a!\r\nNext\r\n!\r\n", {"a"}, {}},
      {"empty file", "", {}, {}},
  };
  const std::vector<std::uint8_t> picture = PictureBytes(16, 8);
  WriteBytes("pic1.img", picture);
  WriteBytes("pic2.img", picture);
  for (const SituationCase& c : cases) {
    OpenItemFiles(Lines(Answers("First")) + Lines(Answers("Second")), c.questions);
    ASSERT_EQ(RunConfirmed(1), std::nullopt) << c.what;
    EXPECT_EQ(SituationLines(), Padded(c.first)) << c.what;
    {
      TextFile questions;
      TextAssign(questions, "question.dat");
      TextReset(questions);
      ItemText item;
      EXPECT_EQ(ReadSituationLines(questions, item), c.first.size()) << c.what;
      TextClose(questions);
    }
    EXPECT_TRUE(SameScreen(CopyScreen(), ExpectedScreen(c.first, Answers("First"), 0, picture))) << c.what;

    ASSERT_EQ(RunConfirmed(2), std::nullopt) << c.what;
    EXPECT_EQ(SituationLines(), Padded(c.second)) << c.what;
    EXPECT_TRUE(SameScreen(CopyScreen(), ExpectedScreen(c.second, Answers("Second"), 0, picture))) << c.what;
    CloseItemFiles(files_);
  }
}

TEST_F(Item, LongAnswerLineIsCutAndTheNextStaysAligned) {
  std::vector<std::string> first = Answers("First");
  first[0] = std::string(255, 'a') + std::string(45, 'b');
  OpenItemFiles(Lines(first) + Lines(Answers("Second")), "!\r\n!\r\n");
  const std::vector<std::uint8_t> picture = PictureBytes(8, 8);
  WriteBytes("pic1.img", picture);
  WriteBytes("pic2.img", picture);

  ASSERT_EQ(RunConfirmed(1), std::nullopt);
  std::vector<std::string> expected = Answers("First");
  expected[0] = std::string(255, 'a');
  EXPECT_EQ(AnswerLines(), expected);
  // The screen shows what fits: 60 characters from x = 160.
  EXPECT_TRUE(SameScreen(CopyScreen(), ExpectedScreen({}, expected, 0, picture)));
  EXPECT_EQ(InkColours(160, 2, 639, 9), std::vector<int>{1});

  ASSERT_EQ(RunConfirmed(2), std::nullopt);
  EXPECT_EQ(AnswerLines(), Answers("Second"));
}

TEST_F(Item, ShortAnswerFileGivesEmptyAnswers) {
  std::vector<std::string> lines;
  for (int i = 1; i <= 200; ++i) lines.push_back("L" + std::to_string(i));
  std::string questions;
  for (int n = 1; n <= 24; ++n) questions += "Picture " + std::to_string(n) + "\r\n!\r\n";
  OpenItemFiles(Lines(lines), questions);
  for (int n = 1; n <= 24; ++n) WriteBytes("pic" + std::to_string(n) + ".img", PictureBytes(8 + n, 2));

  for (int n = 1; n <= 24; ++n) {
    // A different position for each picture: the code must land at entry n.
    const int position = (n - 1) % 9 + 1;
    for (int i = 1; i < position; ++i) kbd_push_extended(kScanDown);
    kbd_push_char(kKeyEnter);
    ASSERT_EQ(ExitCodeOf([&] { RunItem(state_, files_, static_cast<std::uint8_t>(n)); }), std::nullopt)
        << "picture " << n;
    EXPECT_EQ(state_.Protocol[n], kResponseCodes[position - 1]) << "picture " << n;
    EXPECT_EQ(SituationLines()[0], "Picture " + std::to_string(n));

    std::vector<std::string> expected;
    for (int j = 1; j <= 9; ++j) {
      const int line = 9 * (n - 1) + j;
      expected.push_back(line <= 200 ? "L" + std::to_string(line) : "");
    }
    EXPECT_EQ(AnswerLines(), expected) << "picture " << n;
  }
  EXPECT_EQ(AnswerLines(), std::vector<std::string>(9, ""));
}

TEST_F(Item, NothingOfTheTextsIsDrawnBeforeThePicture) {
  // The texts are read first, then the picture; a picture that cannot be
  // drawn ends the program on a cleared screen.
  const struct {
    const char* what;
    bool present;
    std::vector<std::uint8_t> bytes;
    int exit_code;
  } cases[] = {
      {"missing", false, {}, kIoFileNotFound},
      {"empty", true, {}, kIoReadError},
      {"short", true, {39, 0, 9, 0, 1, 2, 3}, kIoReadError},
  };
  for (const auto& c : cases) {
    OpenItemFiles(Lines(Answers("Answer")), "Situation\r\n!\r\n");
    std::filesystem::remove("pic1.img");
    if (c.present) WriteBytes("pic1.img", c.bytes);
    gr_fill_style(1, 4);
    gr_bar(0, 0, 639, 349);
    EXPECT_EQ(RunConfirmed(1), std::optional<int>(c.exit_code)) << c.what;
    EXPECT_EQ(AnswerLines(), Answers("Answer")) << c.what;
    EXPECT_EQ(SituationLines(), Padded({"Situation"})) << c.what;
    EXPECT_EQ(InkColours(0, 0, 639, 349), std::vector<int>{}) << c.what;
    CloseItemFiles(files_);
  }
}

TEST_F(Item, EscLeavesTheItemOnTheScreen) {
  const std::vector<std::uint8_t> picture = PictureBytes(64, 40);
  OpenItemFiles(Lines(Answers("Answer")), "One\r\nTwo\r\n!\r\n");
  WriteBytes("pic1.img", picture);
  state_.Protocol[1] = 0;
  kbd_push_extended(kScanDown);
  kbd_push_char(kKeyEsc);
  EXPECT_EQ(ExitCodeOf([&] { RunItem(state_, files_, 1); }), std::optional<int>(1));
  EXPECT_EQ(state_.Protocol[1], 0);
  EXPECT_EQ(display_mode(), DisplayMode::Graphics);
  EXPECT_TRUE(SameScreen(CopyScreen(), ExpectedScreen({"One", "Two"}, Answers("Answer"), 0, picture)));
}

}  // namespace

namespace {

// The response time runs from the item's screen first shown to the arrival
// of the Enter that confirms, whatever keys came between; an Enter typed
// before the screen was shown counts 0.
TEST_F(Item, ResponseTimeFromTheScreenShownToTheConfirmingEnter) {
  std::vector<std::string> answers = Answers("A");
  for (const std::string& line : Answers("B")) answers.push_back(line);
  OpenItemFiles(Lines(answers), "One\r\n!\r\nTwo\r\n!\r\n");
  WriteBytes("pic1.img", PictureBytes(20, 10));
  WriteBytes("pic2.img", PictureBytes(20, 10));

  FeedScript("wait 700\nkey Down\nwait 300\nkey Enter\n");
  ASSERT_EQ(ExitCodeOf([&] { RunItem(state_, files_, 1); }), std::nullopt);
  EXPECT_EQ(state_.Protocol[1], 'E');
  EXPECT_EQ(state_.ResponseTimesMs[1], 1000u);
  EXPECT_EQ(state_.AnsweredItems, 1);

  kbd_push_char(kKeyEnter);
  clk_delay(500);
  ASSERT_EQ(ExitCodeOf([&] { RunItem(state_, files_, 2); }), std::nullopt);
  EXPECT_EQ(state_.Protocol[2], 't');
  EXPECT_EQ(state_.ResponseTimesMs[2], 0u) << "typed ahead: no negative or wrapped time";
  EXPECT_EQ(state_.AnsweredItems, 2);
}

// The time is taken at the Enter's arrival, not when the program reads it:
// a key that comes while the program is busy keeps the moment it came.
TEST_F(Item, ResponseTimeIsTakenAtTheEntersArrivalNotWhenItIsRead) {
  OpenItemFiles(Lines(Answers("A")), "One\r\n!\r\n");
  WriteBytes("pic1.img", PictureBytes(20, 10));
  std::string error;
  HeadlessOptions options;
  options.script = *ParseReplayScript("wait 700\nkey Down\nwait 300\nkey Enter\n", &error);
  options.key_read_delay_ms = 40;
  kbd_reset();
  HeadlessConfigure(std::move(options));
  ASSERT_EQ(ExitCodeOf([&] { RunItem(state_, files_, 1); }), std::nullopt);
  EXPECT_EQ(state_.Protocol[1], 'E');
  // The Down came at 700 and was read at 740; the Enter came 300 later, at
  // 1040, and was read at 1080.
  EXPECT_EQ(state_.ResponseTimesMs[1], 1040u);
}

}  // namespace

}  // namespace veld
