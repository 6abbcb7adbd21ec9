#pragma once
// The pieces of the title sequence, open to the tests.
#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "screens/melody.h"

namespace veld {

inline constexpr std::array<char, 10> kTitleLetters = {'V', 'E', 'L', 'D', 'O', 'R', 'A', 'N', 'S', 'K'};
inline constexpr std::string_view kTitleWord = "VELDORANSK";
inline constexpr std::string_view kSubtitle = "VA Rodod";
// A letter of the title appears after every ninth note.
constexpr int kNotesPerLetter = 9;
static_assert(kMelodyCapacity / kNotesPerLetter <= kTitleLetters.size(), "the melody cannot run out of letters");

// The credits bar as it is drawn and saved, the places it jumps to, and the
// rectangle where the block comes to rest between the spotlights.
struct TitlePoint {
  int x, y;
};
inline constexpr int kBarX1 = 0, kBarY1 = 270, kBarX2 = 240, kBarY2 = 342;
inline constexpr std::array<TitlePoint, 3> kCreditsMoves = {{{398, 0}, {200, 100}, {200, 248}}};
inline constexpr int kRestX1 = 200, kRestY1 = 248, kRestX2 = 440, kRestY2 = 320;

// Spotlight fills: two capital letters each, 8x8, bit 7 leftmost.
inline constexpr std::uint8_t kLeftSpotPattern[8] = {0x57, 0x52, 0x52, 0x72, 0x52, 0x52, 0x52, 0x00};
inline constexpr std::uint8_t kRightSpotPattern[8] = {0x75, 0x45, 0x45, 0x65, 0x45, 0x45, 0x77, 0x00};

// Where the next title letter goes and which one it is (1-based).
struct TitlePen {
  int X = 1;
  int Y = 20;
  int NextLetter = 1;
};

// Plays the melody in the current text style and colour, drawing a title
// letter at the pen after every ninth note; leaves the last tone sounding.
void PlayMelody(const Melody& melody, TitlePen& pen);

// The saved credits rectangle and where it stands now.
struct CreditsBlock {
  std::vector<std::uint8_t> Image;
  int X = 0;
  int Y = 0;
};

// Saves the screen rectangle (x1, y1)-(x2, y2) into the block, which then
// stands at (x1, y1). Out of memory ends the program with code 203.
void CaptureCreditsBlock(CreditsBlock& block, int x1, int y1, int x2, int y2);

// XORs the block away at its place, then XORs it in at (x, y).
void MoveCreditsBlock(CreditsBlock& block, int x, int y);

// One flash of a four-armed cross in the drawing colour, with a click;
// a second call at the same place removes it.
void Sparkle(int x, int y);

}  // namespace veld
