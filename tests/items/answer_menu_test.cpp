#include "items/answer_menu.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "items_fixture.h"
#include "platform/device/headless/replay_script.h"
#include "platform/pc/display.h"
#include "platform/pc/graphics.h"
#include "platform/pc/keyboard.h"

namespace veld {

namespace {
using namespace items_test;

constexpr int kX = 160;
constexpr int kFirstY = 2;
constexpr int kEndsForWantOfKeys = 120;  // the headless device, when no key will come

int LineY(int position) { return kFirstY + 12 * (position - 1); }

// Puts keys into the queue all at once, as if typed ahead.
void TypeAhead(const std::vector<std::string>& key_names) {
  for (const std::string& name : key_names) {
    const auto key = ScriptKeyByName(name);
    ASSERT_TRUE(key) << name;
    if (key->extended)
      kbd_push_extended(key->code);
    else
      kbd_push_char(key->code);
  }
}

class AnswerMenu : public ::testing::Test {
 protected:
  void SetUp() override {
    EnterWhiteGraphics();
    // Lines of different lengths, so that a line drawn at the wrong row shows.
    for (int k = 1; k <= 9; ++k) lines_[k] = "Answer " + std::string(static_cast<std::size_t>(k), 'W');
    DrawLines();
  }
  // The screen the menu expects: the nine lines in blue.
  void DrawLines() {
    gr_clear();
    gr_set_colour(1);
    for (int k = 1; k <= 9; ++k) gr_text_xy(kX, LineY(k), lines_[k]);
  }
  void TearDown() override { kbd_reset(); }

  std::optional<int> Select() {
    return ExitCodeOf([&] { SelectAnswer(lines_, kX, kFirstY); });
  }
  // The colours of the ink of menu line k.
  std::vector<int> LineInk(int k) const {
    return InkColours(kX, LineY(k), kX + 8 * static_cast<int>(lines_[k].size()) - 1, LineY(k) + 7);
  }
  // The one highlighted line, 0 when none, -1 when more than one; every
  // other line must be plain blue.
  int HighlightedLine() const {
    int found = 0;
    for (int k = 1; k <= 9; ++k) {
      const std::vector<int> ink = LineInk(k);
      if (ink == std::vector<int>{13}) {
        if (found != 0) return -1;
        found = k;
      } else if (ink != std::vector<int>{1}) {
        ADD_FAILURE() << "line " << k << " is neither blue nor light magenta";
      }
    }
    return found;
  }

  OneBased<TextLine, 9> lines_;
};

struct MenuCase {
  const char* name;
  std::vector<std::string> keys;
  int position;  // where the highlight ends
};

const std::vector<MenuCase>& MenuCases() {
  static const std::vector<MenuCase> cases = {
      {"no key", {}, 1},
      {"Down x9 wraps", {"Down", "Down", "Down", "Down", "Down", "Down", "Down", "Down", "Down"}, 1},
      {"Up from 1", {"Up"}, 9},
      {"Down x4", {"Down", "Down", "Down", "Down"}, 5},
      {"Down, Up", {"Down", "Up"}, 1},
      {"Up x2, Down x3", {"Up", "Up", "Down", "Down", "Down"}, 2},
      {"capital P moves down", {"P", "P"}, 3},
      {"capital H moves up", {"H"}, 9},
      {"P then H", {"P", "H"}, 1},
      {"keys that mean nothing", {"Left", "Right", "Home", "End", "PgDn", "5", "p", "h", "x", "Space", "Tab"}, 1},
      {"ignored keys between moves", {"Down", "Right", "2", "Down", "h", "F1"}, 3},
  };
  return cases;
}

TEST_F(AnswerMenu, EnterReturnsTheCodeOfThePosition) {
  for (const MenuCase& c : MenuCases()) {
    // Typed ahead and one at a time, as a subject types.
    std::vector<std::string> keys = c.keys;
    keys.push_back("Enter");
    TypeAhead(keys);
    EXPECT_EQ(SelectAnswer(lines_, kX, kFirstY).code, kResponseCodes[c.position - 1]) << c.name;
    EXPECT_TRUE(kbd_queue_empty()) << c.name;

    UseKeys(keys);
    EXPECT_EQ(SelectAnswer(lines_, kX, kFirstY).code, kResponseCodes[c.position - 1]) << c.name;
  }
}

TEST_F(AnswerMenu, ExactlyOneLineIsHighlighted) {
  for (const MenuCase& c : MenuCases()) {
    // Keys one at a time: the highlight is drawn at every position on the
    // way, so a line moved away from must have turned blue again.
    DrawLines();
    UseKeys(c.keys);
    EXPECT_EQ(Select(), std::optional<int>(kEndsForWantOfKeys)) << c.name;
    EXPECT_EQ(HighlightedLine(), c.position) << c.name;
    // Nothing is drawn outside the lines.
    EXPECT_EQ(InkColours(0, 0, kX - 1, 349), std::vector<int>{}) << c.name;
    EXPECT_EQ(InkColours(0, LineY(9) + 8, 639, 349), std::vector<int>{}) << c.name;
  }
}

TEST_F(AnswerMenu, WaitsForAKeyWithoutRedrawingAtFullSpeed) {
  // A second without keys: a loop that only polls would draw the highlight
  // once per millisecond of virtual time; a menu that blocks draws it once.
  FeedScript("wait 1000\n");
  const std::uint64_t before = display_generation();
  EXPECT_EQ(Select(), std::optional<int>(kEndsForWantOfKeys));
  EXPECT_LT(display_generation() - before, 10u);
  EXPECT_EQ(HighlightedLine(), 1);
}

TEST_F(AnswerMenu, EachPositionHasItsCode) {
  const char codes[] = "tEesIiwMm";
  for (int position = 1; position <= 9; ++position) {
    for (int i = 1; i < position; ++i) kbd_push_extended(kScanDown);
    kbd_push_char(kKeyEnter);
    EXPECT_EQ(SelectAnswer(lines_, kX, kFirstY).code, codes[position - 1]) << "position " << position;
  }
}

TEST_F(AnswerMenu, TheHighlightFollowsTheColumnGiven) {
  const int x = 24, first_y = 150, last_y = first_y + 96;
  gr_clear();
  gr_set_colour(1);
  for (int k = 1; k <= 9; ++k) gr_text_xy(x, first_y + 12 * (k - 1), lines_[k]);
  UseKeys({"Up"});
  EXPECT_EQ(ExitCodeOf([&] { SelectAnswer(lines_, static_cast<std::int16_t>(x), static_cast<std::int16_t>(first_y)); }),
            std::optional<int>(kEndsForWantOfKeys));
  EXPECT_EQ(InkColours(x, last_y, 639, last_y + 7), std::vector<int>{13});
  EXPECT_EQ(InkColours(0, first_y, 639, last_y - 1), std::vector<int>{1});
  EXPECT_EQ(InkColours(0, 0, 639, first_y - 1), std::vector<int>{});
  EXPECT_EQ(InkColours(0, last_y + 8, 639, 349), std::vector<int>{});
}

TEST_F(AnswerMenu, EscEndsTheProgramAtOnce) {
  for (const std::vector<std::string>& keys : {std::vector<std::string>{"Esc"}, {"Down", "Down", "Esc"}}) {
    DrawLines();
    UseKeys(keys);
    EXPECT_EQ(Select(), std::optional<int>(1));
    // The item stays on the screen, in graphics mode.
    EXPECT_EQ(display_mode(), DisplayMode::Graphics);
    EXPECT_EQ(HighlightedLine(), keys.size());
  }
  // Keys behind the Esc are never read.
  TypeAhead({"Esc", "Enter"});
  EXPECT_EQ(Select(), std::optional<int>(1));
  EXPECT_FALSE(kbd_queue_empty());
}

}  // namespace

}  // namespace veld
