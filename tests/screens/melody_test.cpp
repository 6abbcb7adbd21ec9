/*
 * Pins down how ParseMelody turns text into a table of frequency and duration pairs, and how
 * NoteDelayMs turns a duration into a delay. The parser cases cover three outcomes: a melody, no
 * melody at all when a token that is reached does not convert, and a table cut off at 95 notes.
 * Pairs generates the long inputs, and Notes flattens a result so that a whole melody can be
 * compared at once.
 */
#include "screens/melody.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace veld {

namespace {

// Note i gets frequency first_hz + i and a duration cycling through 1 to 7, so an entry reveals
// its own position. The text closes with a line end, which the parser counts as one more 0/0 note
// while the table has room.
std::string Pairs(int count, int first_hz = 100) {
  std::string text;
  for (int i = 0; i < count; ++i) text += std::to_string(first_hz + i) + " " + std::to_string(i % 7 + 1) + "\r\n";
  return text;
}

std::vector<std::pair<int, int>> Notes(const Melody& melody) {
  std::vector<std::pair<int, int>> notes;
  for (int i = 0; i < melody.Count; ++i) notes.emplace_back(melody.Notes[i].Frequency, melody.Notes[i].Duration);
  return notes;
}

using NoteList = std::vector<std::pair<int, int>>;

TEST(ParseMelody, ReadsPairsAndCountsTrailingSeparatorsAsANote) {
  struct Case {
    const char* name;
    std::string text;
    NoteList notes;
  } cases[] = {
      {"empty", "", {}},
      {"one pair, no line end", "440 2", {{440, 2}}},
      {"line end after the last pair", "440 2\r\n", {{440, 2}, {0, 0}}},
      {"blanks after the last pair", "440 2   ", {{440, 2}, {0, 0}}},
      {"only separators", "\r\n", {{0, 0}}},
      {"odd count: last duration 0", "440 2 330", {{440, 2}, {330, 0}}},
      {"layout in lines does not matter", "  \t440\r\n\r\n2 330\n1", {{440, 2}, {330, 1}}},
      {"control bytes separate",
       "440\x01"
       "2\x1f"
       "330\x0b"
       "1",
       {{440, 2}, {330, 1}}},
      {"signs", "-5 +3 0 -0", {{-5, 3}, {0, 0}}},
      {"16-bit limits", "32767 -32768", {{32767, -32768}}},
      {"leading zeros", "0440 007", {{440, 7}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::optional<Melody> melody = ParseMelody(c.text);
    // Must come before the dereference of the optional. Being fatal, it also ends the whole test,
    // so later cases do not run after a failure.
    ASSERT_TRUE(melody.has_value());
    EXPECT_EQ(Notes(*melody), c.notes);
  }
}

TEST(ParseMelody, RefusesARunThatIsNotANumber) {
  // A byte above 32 glues onto the number it touches, so each of these runs
  // is one token that does not convert.
  const char* cases[] = {
      "440 x",
      "44a0 2",
      "- 2",
      "+ 2",
      "++5 1",
      "+-5 1",
      "-+5 1",
      "1-2 3",
      "440 2,",
      "440 2 abc 1",
      "0x10 1",
      "40000 1",
      "1 -32769",
      "440 \x80"
      "2",  // a CP866 letter is a byte above 32 too
  };
  for (const char* text : cases) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(ParseMelody(text).has_value());
  }
}

TEST(ParseMelody, StoresAtMostNinetyFiveNotesAndIgnoresTheRest) {
  struct Case {
    const char* name;
    std::string text;
  } cases[] = {
      {"95 pairs", Pairs(95)},  // the line end after the 95th pair would be note 96
      {"96 pairs", Pairs(96)},
      {"200 pairs", Pairs(200)},
      {"garbage after the 95th note is never looked at", Pairs(95) + "not a number"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::optional<Melody> melody = ParseMelody(c.text);
    ASSERT_TRUE(melody.has_value());
    ASSERT_EQ(melody->Count, 95);
    EXPECT_EQ(melody->Notes[0].Frequency, 100);
    // The last stored note is the one generated from i = 94: frequency 100 + 94 = 194 and duration
    // 94 % 7 + 1 = 4.
    EXPECT_EQ(melody->Notes[94].Frequency, 194);
    EXPECT_EQ(melody->Notes[94].Duration, 94 % 7 + 1);
  }
  // 94 pairs and a line end fill the table with the 0/0 note.
  const std::optional<Melody> filled = ParseMelody(Pairs(94));
  ASSERT_TRUE(filled.has_value());
  EXPECT_EQ(filled->Count, 95);
  EXPECT_EQ(filled->Notes[94].Frequency, 0);
  EXPECT_EQ(filled->Notes[94].Duration, 0);
}

// The duration is multiplied by 140 and wrapped to a signed 16-bit value: 234 * 140 = 32760 still
// fits, 235 * 140 = 32900 becomes -32636, and 469 * 140 = 65660 comes round to 124.
TEST(NoteDelayMs, TakesTheProductInSixteenBits) {
  const std::pair<int, int> cases[] = {
      {0, 0}, {1, 140}, {-1, -140}, {234, 32760}, {235, 32900 - 65536}, {468, 65520 - 65536}, {469, 124},
  };
  for (const auto& [duration, delay_ms] : cases) {
    SCOPED_TRACE(duration);
    EXPECT_EQ(NoteDelayMs(MelodyNote{440, static_cast<std::int16_t>(duration)}), delay_ms);
  }
}

}  // namespace

}  // namespace veld
