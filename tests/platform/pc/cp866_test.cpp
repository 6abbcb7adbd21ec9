/*
 * Checks the conversion between UTF-8 and CP866 in both directions: chosen letters and box
 * characters against fixed codes, then each byte value by a round trip, and last the input that
 * cannot be converted.
 */
#include "platform/pc/cp866.h"

#include <gtest/gtest.h>

namespace veld {

TEST(Cp866Test, MapsTheLettersAndBoxCharactersBothWays) {
  struct Case {
    const char* utf8;
    std::string cp866;
  };
  const Case cases[] = {
      {"А", "\x80"}, {"Я", "\x9F"}, {"а", "\xA0"}, {"п", "\xAF"}, {"р", "\xE0"}, {"я", "\xEF"},
      {"Ё", "\xF0"}, {"ё", "\xF1"}, {"░", "\xB0"}, {"╔", "\xC9"}, {"═", "\xCD"}, {"╗", "\xBB"},
      {"║", "\xBA"}, {"╚", "\xC8"}, {"╝", "\xBC"}, {"─", "\xC4"}, {"█", "\xDB"}, {"№", "\xFC"},
      {"Т", "\x92"}, {"т", "\xE2"}, {"Е", "\x85"}, {"И", "\x88"}, {"М", "\x8C"}, {"A1 !", "A1 !"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Cp866FromUtf8(c.utf8), c.cp866) << c.utf8;
    EXPECT_EQ(Utf8FromCp866(c.cp866), c.utf8) << c.utf8;
  }
}

TEST(Cp866Test, EveryByteRoundTripsThroughUtf8) {
  for (int byte = 0; byte < 256; ++byte) {
    // Built with an explicit length of one, so that byte 0 is a real character and not the end of
    // an empty string.
    const std::string one(1, static_cast<char>(byte));
    EXPECT_EQ(Cp866FromUtf8(Utf8FromCp866(one)), one) << byte;
  }
}

TEST(Cp866Test, DropsWhatHasNoCode) {
  bool all_mapped = true;
  EXPECT_EQ(Cp866FromUtf8("a€b", &all_mapped), "ab");
  EXPECT_FALSE(all_mapped);
  EXPECT_EQ(Cp866FromUtf8("ab\xFF", &all_mapped), "ab") << "an invalid UTF-8 byte";
  EXPECT_FALSE(all_mapped);
}

}  // namespace veld
