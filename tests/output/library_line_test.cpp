#include "output/library_line.h"

#include <gtest/gtest.h>

namespace veld {

namespace {

struct HeaderCase {
  const char* line;
  int number;
};

TEST(ParagraphNumber, ReadsColumnsThreeAndFour) {
  const HeaderCase cases[] = {
      {"! 7 ", 7},            // column 4 a blank: column 3 alone
      {"!x12", 12},           // column 2 is not looked at
      {"!  7", 7},            // a leading blank is skipped
      {"! 7", 7},             // column 4 beyond the line counts as a blank
      {"!x40 and more", 40},  // the rest of the line does not matter
      {"!x1 2", 1},
      {"!x99", 99},
      {"! 07", 7},
      {"! 7x", 0},  // a digit followed by a letter is not a number
      {"!xa1", 0},
      {"!x-1", 0},
      {"!x+1", 0},
      {"!x  ", 0},  // nothing but blanks
      {"!x", 0},
      {"!", 0},
      {"", 0},
      {"Title", 0},
      {"ab12", 12},  // the first line of the library counts as a header whatever it holds
  };
  for (const HeaderCase& c : cases) {
    EXPECT_EQ(ParagraphNumber(c.line), c.number) << '"' << c.line << '"';
  }
}

TEST(IsHeaderLine, OnlyAnExclamationMarkInColumnOne) {
  EXPECT_TRUE(IsHeaderLine("!"));
  EXPECT_TRUE(IsHeaderLine("! 12 text"));
  EXPECT_FALSE(IsHeaderLine(""));
  EXPECT_FALSE(IsHeaderLine(" ! 12"));
  EXPECT_FALSE(IsHeaderLine("text ! 12"));
}

}  // namespace

}  // namespace veld
