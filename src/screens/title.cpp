/*
 * Runs the opening animation and returns once a key has been read into the run state. ShowTitle
 * calls the steps in a fixed order, and they depend on it: colour, text style, justification and
 * line style set by one step stay in force for the next. The credits rectangle is drawn once,
 * saved, then moved by XOR, and the sparkles are erased by being drawn twice.
 */
#include "screens/title.h"

#include <new>
#include <string>
#include <string_view>

#include "platform/pc/clock.h"
#include "platform/pc/colours.h"
#include "platform/pc/cp866.h"
#include "platform/pc/graphics.h"
#include "platform/pc/keyboard.h"
#include "platform/pc/sound.h"
#include "platform/services/exit.h"
#include "screens/credits.h"
#include "screens/melody.h"
#include "screens/title_steps.h"

namespace veld {

namespace {

constexpr int kStarCount = 1500;
constexpr int kStarColours = 15;  // 0..14: no star is white

constexpr int kBarCentreX = 120;
// DrawCredits indexes this by credit line, so it needs at least as many entries as kCreditLines.
constexpr std::array<int, 4> kCreditCentreY = {282, 298, 314, 330};

constexpr int kSparkleArmFrom = 2, kSparkleArmTo = 7;
constexpr int kSparkleHz = 1550;
constexpr int kSparkleClickMs = 40;
constexpr int kSparklePauseMs = 400;

void DrawStarfield() {
  for (int i = 0; i < kStarCount; ++i) {
    // The calls stay in this order: x, y, colour.
    const int x = clk_random(640);
    const int y = clk_random(350);
    const int colour = clk_random(kStarColours);
    gr_put_pixel(x, y, colour);
  }
}

void DrawSubtitle() {
  const int x = gr_max_x() / 2;
  // The 20 matches the pen's starting Y, which puts the subtitle 30 pixels below the title
  // letters. Measuring after the style change would give the wrong height.
  int y = 20 + gr_text_height(kTitleWord) + 30;  // measured in the title style
  gr_text_style(kSansSerifFont, 0, 4);
  gr_char_size(2, 1, 2, 1);
  gr_text_justify(1, 1);
  y += gr_text_height(kSubtitle) / 2;
  gr_text_xy(x, y, kSubtitle);
}

void DrawCredits() {
  gr_text_style(kBitmapFont, 0, 1);
  gr_set_colour(kBlue);
  gr_fill_style(1, kWhite);
  gr_bar(kBarX1, kBarY1, kBarX2, kBarY2);
  // Text is still centred from DrawSubtitle, so x 120 is the middle of the 0..240 bar.
  for (std::size_t line = 0; line < kCreditLines.size(); ++line) {
    if (line == 2) gr_set_colour(kRed);
    if (line == 3) gr_circle(53, 314, 6);
    gr_text_xy(kBarCentreX, kCreditCentreY[line], Cp866FromUtf8(kCreditLines[line]));
  }
}

void DrawFrame() {
  gr_set_colour(kLightRed);
  gr_line_style(0, 0, 3);
  gr_rectangle(0, 0, gr_max_x(), gr_max_y());
  // Restores thin lines for the spotlights and sparkles.
  gr_line_style(0, 0, 1);
}

void DrawSpotlights() {
  gr_set_colour(kGreen);
  gr_line(0, gr_max_y(), kRestX1, kRestY1);
  gr_line(0, gr_max_y(), kRestX1, kRestY2);
  // Closes the triangle; a gap in its green outline would let the flood fill, started 5 pixels
  // inside this edge, spill over the screen.
  gr_line(kRestX1, kRestY1, kRestX1, kRestY2);
  gr_line(gr_max_x(), gr_max_y(), kRestX2, kRestY1);
  gr_line(gr_max_x(), gr_max_y(), kRestX2, kRestY2);
  gr_line(kRestX2, kRestY1, kRestX2, kRestY2);
  gr_fill_pattern(kLeftSpotPattern, 2);
  gr_flood_fill(195, 285, kGreen);
  gr_fill_pattern(kRightSpotPattern, 2);
  gr_flood_fill(445, 285, kGreen);
}

}  // namespace

void PlayMelody(const Melody& melody, TitlePen& pen) {
  for (int i = 1; i <= melody.Count; ++i) {
    const MelodyNote& note = melody.Notes[static_cast<std::size_t>(i - 1)];
    snd_tone(note.Frequency);
    // Duration 234 gives 32760 ms; 235 gives 32900, which wraps to -32636 and does not wait.
    clk_delay(NoteDelayMs(note));
    // Notes 9, 18, 27 and so on each add a letter, so a melody of 45 notes draws only five.
    if (i % kNotesPerLetter == 0) {
      const std::string_view letter(&kTitleLetters[static_cast<std::size_t>(pen.NextLetter - 1)], 1);
      gr_text_xy(pen.X, pen.Y, letter);
      pen.X += gr_text_width(letter);
      ++pen.NextLetter;
    }
  }
}

void CaptureCreditsBlock(CreditsBlock& block, int x1, int y1, int x2, int y2) {
  try {
    block.Image.assign(gr_image_size(x1, y1, x2, y2), 0);
  } catch (const std::bad_alloc&) {
    ExitOutOfMemory();
  }
  gr_get_image(x1, y1, x2, y2, block.Image.data());
  block.X = x1;
  block.Y = y1;
}

void MoveCreditsBlock(CreditsBlock& block, int x, int y) {
  // Needs the pixels here to be unchanged since the block was drawn: XOR with itself then restores
  // what was underneath, or black at the place of capture.
  gr_put_image(block.X, block.Y, block.Image.data(), block.Image.size(), 1);
  clk_delay(10);
  gr_put_image(x, y, block.Image.data(), block.Image.size(), 1);
  clk_delay(1000);
  block.X = x;
  block.Y = y;
}

void Sparkle(int x, int y) {
  gr_write_mode(1);
  gr_put_pixel(x, y, kYellow);
  gr_line(x + kSparkleArmFrom, y, x + kSparkleArmTo, y);
  gr_line(x - kSparkleArmFrom, y, x - kSparkleArmTo, y);
  gr_line(x, y + kSparkleArmFrom, x, y + kSparkleArmTo);
  gr_line(x, y - kSparkleArmFrom, x, y - kSparkleArmTo);
  snd_tone(kSparkleHz);
  clk_delay(kSparkleClickMs);
  snd_off();
  // The arms stay until the second call, but the centre is lit only during the click.
  gr_put_pixel(x, y, kBlack);
}

void ShowTitle(RunState& state) {
  clk_randomize();
  DrawStarfield();

  gr_text_style(kGothicFont, 0, 4);
  gr_char_size(3, 1, 4, 1);
  gr_set_colour(kYellow);
  gr_text_justify(0, 2);
  {
    // The table lives only while the melody plays.
    const Melody melody = ReadMelody();
    TitlePen pen;
    PlayMelody(melody, pen);
  }
  snd_off();

  DrawSubtitle();
  clk_delay(1000);

  DrawCredits();
  clk_delay(1000);

  CreditsBlock block;
  CaptureCreditsBlock(block, kBarX1, kBarY1, kBarX2, kBarY2);
  for (const TitlePoint& to : kCreditsMoves) MoveCreditsBlock(block, to.x, to.y);

  // Drawn after the block has left x 0; an earlier frame would have been saved and moved with it.
  DrawFrame();
  DrawSpotlights();

  gr_set_colour(kWhite);
  // The key is checked only after the second Sparkle, so no cross is left behind; a round waits 40
  // + 400 + 40 = 480 ms.
  do {
    const int x = clk_random(630);
    const int y = clk_random(320);
    Sparkle(x, y);
    clk_delay(kSparklePauseMs);
    Sparkle(x, y);
  } while (!kbd_pressed());

  state.LastKey = kbd_read();
  // LastKey stays 0; the second read keeps the scan code from being taken as the next key.
  if (state.LastKey == 0) kbd_read();  // the scan code of an extended key

  block.Image.clear();
  block.Image.shrink_to_fit();
}

}  // namespace veld
