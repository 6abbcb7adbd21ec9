#include "screens/title.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include <gtest/gtest.h>

#include "platform/device/png_io.h"
#include "platform/pc/clock.h"
#include "platform/pc/sound.h"
#include "screen_fixture.h"
#include "screens/title_steps.h"
#include "support/golden_screen.h"

namespace veld {

namespace {

constexpr int kWidth = 640, kHeight = 350;

using Pixels = std::vector<std::uint8_t>;

Pixels ScreenPixels() {
  const std::uint8_t* pixels = gr_screen_pixels();
  return Pixels(pixels, pixels + kWidth * kHeight);
}
std::uint8_t At(const Pixels& pixels, int x, int y) { return pixels[static_cast<std::size_t>(y) * kWidth + x]; }

// `count` pairs with distinct frequencies, a line end between pairs but none after the last.
std::string Pairs(int count, int duration = 1) {
  std::string text;
  for (int i = 0; i < count; ++i) {
    if (i > 0) text += "\r\n";
    text += std::to_string(200 + 10 * i) + " " + std::to_string(duration);
  }
  return text;
}

std::vector<std::pair<std::uint64_t, int>> Tones() {
  std::vector<std::pair<std::uint64_t, int>> tones;
  for (const ToneChange& change : HeadlessTones()) tones.emplace_back(change.ms, change.hz);
  return tones;
}

class TitleTest : public ScreenFixture {
 protected:
  void SetUp() override {
    ScreenFixture::SetUp();
    EnterGraphicsMode();
  }

  void WriteMelody(std::string_view text) { WriteFile(dir_ / "veldmus.dat", text); }
};

TEST_F(TitleTest, PlaysTheMelodyWithSixteenBitDelaysThenOneSparklePairForAWaitingKey) {
  // Notes of 18 Hz or less leave the last tone sounding; 235 x 140 wraps to
  // a negative delay, which passes no time.
  WriteMelody("440 1\r\n550 2\r\n0 1\r\n10 1 660 3 770 235 880 1");
  kbd_push_char('a');
  RunState state;
  EXPECT_EQ(ExitCodeOf([&] { ShowTitle(state); }), std::nullopt);
  const std::vector<std::pair<std::uint64_t, int>> expected = {
      {0, 440},
      {140, 550},
      {700, 660},
      {1120, 770},
      {1120, 880},
      {1260, 0},
      // Subtitle and credits 1000 ms each, three moves of 1010 ms.
      {6290, 1550},
      {6330, 0},
      {6730, 1550},
      {6770, 0},
  };
  EXPECT_EQ(Tones(), expected);
  EXPECT_EQ(state.LastKey, 'a');
  EXPECT_TRUE(kbd_queue_empty());
  EXPECT_EQ(snd_current_hz(), 0);
}

TEST_F(TitleTest, DrawsALetterAfterEveryNinthNoteAndFinishesThePicture) {
  struct Case {
    const char* name;
    std::string melody;
    int letters;
  } cases[] = {
      {"empty file", "", 0},
      {"8 notes", Pairs(8), 0},
      {"8 pairs and a line end make 9 notes", Pairs(8) + "\r\n", 1},
      {"9 notes", Pairs(9), 1},
      {"17 notes", Pairs(17), 1},
      {"18 notes", Pairs(18), 2},
      {"89 pairs and a line end", Pairs(89) + "\r\n", 10},
      {"95 notes", Pairs(95), 10},
      {"notes after the 95th are ignored", Pairs(200) + " not read", 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Configure("");
    EnterGraphicsMode();
    WriteMelody(c.melody);
    kbd_push_char(' ');
    RunState state;
    ASSERT_EQ(ExitCodeOf([&] { ShowTitle(state); }), std::nullopt);
    // The finished picture: the stars and the sparkle's place from the seeded
    // generator, the letters drawn so far, the subtitle, the credits block at
    // rest between the two spotlights.
    EXPECT_TRUE(ScreenMatchesGolden("title_finished_" + std::to_string(c.letters)));
  }
}

TEST_F(TitleTest, MovesTheCreditsBlockInThreeJumps) {
  // With no melody the bar appears at 1000 ms and is saved at 2000 ms; each
  // move erases the block, waits 10 ms, draws it at its new place and waits
  // a second.
  using Place = TitlePoint;
  const Place places[] = {{kBarX1, kBarY1}, kCreditsMoves[0], kCreditsMoves[1], kCreditsMoves[2]};
  auto Overlap = [](Place a, Place b) {
    return std::abs(a.x - b.x) <= kBarX2 - kBarX1 && std::abs(a.y - b.y) <= kBarY2 - kBarY1;
  };
  struct Moment {
    int ms;
    int place;  // index into places, or -1 when the block is nowhere
  } moments[] = {{1500, 0}, {2005, -1}, {2500, 1}, {3015, -1}, {3500, 2}, {4025, -1}, {4500, 3}};
  std::string script;
  int now_ms = 0;
  for (const Moment& m : moments) {
    script += "wait " + std::to_string(m.ms - now_ms) + "\nsnap at" + std::to_string(m.ms) + ".png\n";
    now_ms = m.ms;
  }
  Configure(script + "key Enter\n");
  EnterGraphicsMode();
  WriteMelody("");
  RunState state;
  ASSERT_EQ(ExitCodeOf([&] { ShowTitle(state); }), std::nullopt);

  for (const Moment& m : moments) {
    SCOPED_TRACE(m.ms);
    PngImage image;
    ASSERT_TRUE(ReadPngRgb((dir_ / ("at" + std::to_string(m.ms) + ".png")).string(), image));
    // No star is white: white pixels belong to the block.
    for (int p = 0; p < 4; ++p) {
      int white = 0;
      for (int y = places[p].y; y <= places[p].y + (kBarY2 - kBarY1); ++y)
        for (int x = places[p].x; x <= places[p].x + (kBarX2 - kBarX1); ++x)
          white += image.rgb[y * kWidth + x] == 0xFFFFFF;
      if (p == m.place) {
        EXPECT_GT(white, 241 * 73 * 3 / 4) << "place " << p;
        // Exactly there: its top row and left column are white (the bar has
        // no text at its edges), the row above and the column left of it not.
        auto white_at = [&](int x, int y) { return x >= 0 && y >= 0 && image.rgb[y * kWidth + x] == 0xFFFFFF; };
        int top = 0, above = 0, left = 0, beside = 0;
        for (int x = places[p].x; x <= places[p].x + (kBarX2 - kBarX1); ++x) {
          top += white_at(x, places[p].y);
          above += white_at(x, places[p].y - 1);
        }
        for (int y = places[p].y; y <= places[p].y + (kBarY2 - kBarY1); ++y) {
          left += white_at(places[p].x, y);
          beside += white_at(places[p].x - 1, y);
        }
        EXPECT_GT(top, 200);
        EXPECT_GT(left, 60);
        EXPECT_EQ(above, 0);
        EXPECT_EQ(beside, 0);
      } else if (m.place < 0 || !Overlap(places[p], places[m.place])) {
        EXPECT_EQ(white, 0) << "place " << p;
      }
    }
  }
}

TEST_F(TitleTest, ConsumesAnExtendedKeyWhole) {
  WriteMelody(Pairs(3));
  kbd_push_extended(kScanDown);
  RunState state;
  state.LastKey = 'x';
  EXPECT_EQ(ExitCodeOf([&] { ShowTitle(state); }), std::nullopt);
  EXPECT_EQ(state.LastKey, 0);
  EXPECT_TRUE(kbd_queue_empty());
  EXPECT_FALSE(kbd_scan_code_pending());
}

TEST_F(TitleTest, SparklesInPairsUntilAKeyArrives) {
  Configure("wait 8000\nkey q\n");
  EnterGraphicsMode();
  WriteMelody("");
  RunState state;
  EXPECT_EQ(ExitCodeOf([&] { ShowTitle(state); }), std::nullopt);
  std::vector<std::uint64_t> clicks, silences;
  for (const auto& [ms, hz] : Tones()) (hz == 1550 ? clicks : silences).push_back(ms);
  ASSERT_GE(clicks.size(), 4u);
  ASSERT_EQ(clicks.size() % 2, 0u);
  // The key came during the last pair; the pair was finished first.
  EXPECT_LT(clicks[clicks.size() - 2], 8000u);
  EXPECT_GE(silences.back(), 8000u);
  for (std::size_t i = 0; i + 1 < clicks.size(); i += 2) EXPECT_EQ(clicks[i + 1] - clicks[i], 440u);
  EXPECT_EQ(state.LastKey, 'q');
}

TEST_F(TitleTest, EndsThroughTheFatalCheckOnAMissingOrBadMelody) {
  struct Case {
    const char* name;
    std::optional<std::string> melody;
    int exit_code;
  } cases[] = {
      {"missing file", std::nullopt, 2},
      {"not a number", "440 2\r\n330 x\r\n", 106},
      {"out of the 16-bit range", "440 2\r\n33000 1\r\n", 106},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Configure("");
    EnterGraphicsMode();
    std::filesystem::remove(dir_ / "veldmus.dat");
    if (c.melody) WriteMelody(*c.melody);
    kbd_push_char(' ');
    RunState state;
    EXPECT_EQ(ExitCodeOf([&] { ShowTitle(state); }), c.exit_code);
    EXPECT_TRUE(HeadlessTones().empty());  // nothing played before the file was read
  }
}

TEST_F(TitleTest, ASecondSparkleRemovesTheFirstAndCutsArmsAtTheEdges) {
  // A screen where every pixel has a colour of its own position.
  auto background = [](int x, int y) { return (x * 7 + y * 3) % 16; };
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) gr_put_pixel(x, y, background(x, y));
  gr_set_colour(15);
  struct Case {
    int x, y;
  } cases[] = {{100, 100}, {3, 4}, {0, 0}, {629, 319}, {636, 345}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.x << ", " << c.y);
    Sparkle(c.x, c.y);
    const Pixels once = ScreenPixels();
    Sparkle(c.x, c.y);
    const Pixels twice = ScreenPixels();
    for (int y = std::max(0, c.y - 9); y <= std::min(kHeight - 1, c.y + 9); ++y) {
      for (int x = std::max(0, c.x - 9); x <= std::min(kWidth - 1, c.x + 9); ++x) {
        const int dx = std::abs(x - c.x), dy = std::abs(y - c.y);
        const bool arm = (dy == 0 && dx >= 2 && dx <= 7) || (dx == 0 && dy >= 2 && dy <= 7);
        const bool centre = dx == 0 && dy == 0;
        const int base = background(x, y);
        EXPECT_EQ(At(once, x, y), centre ? 0 : arm ? base ^ 15 : base) << "first, at " << x << ", " << y;
        EXPECT_EQ(At(twice, x, y), centre ? 0 : base) << "second, at " << x << ", " << y;
      }
    }
    gr_put_pixel(c.x, c.y, background(c.x, c.y));
  }
  // Each flash clicks once, for 40 ms.
  const std::vector<ToneChange>& tones = HeadlessTones();
  ASSERT_EQ(tones.size(), 4 * std::size(cases));
  for (std::size_t i = 0; i < tones.size(); i += 2) {
    EXPECT_EQ(tones[i].hz, 1550);
    EXPECT_EQ(tones[i + 1].hz, 0);
    EXPECT_EQ(tones[i + 1].ms - tones[i].ms, 40u);
  }
}

}  // namespace

}  // namespace veld
