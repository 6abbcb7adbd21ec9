#include <string>

#include <gtest/gtest.h>

#include "platform/pc/cp866.h"
#include "screens/credits.h"
#include "screens/instruction_texts.h"

namespace veld {

namespace {

// The length in CP866 characters, failing when a character has no CP866 code.
std::size_t Cp866Length(std::string_view utf8) {
  bool all_mapped = true;
  const std::string text = Cp866FromUtf8(utf8, &all_mapped);
  EXPECT_TRUE(all_mapped) << utf8;
  return text.size();
}

TEST(InstructionTexts, HaveTheirFixedWidths) {
  for (std::string_view line : kInstructionLines) EXPECT_EQ(Cp866Length(line), 78u) << line;
  // Every line but the borders is framed by the box's side walls at columns 5 and 78.
  for (std::size_t i = 1; i + 1 < kInstructionLines.size(); ++i) {
    const std::string line = Cp866FromUtf8(kInstructionLines[i]);
    EXPECT_EQ(line.substr(0, 4), "    ");
    EXPECT_EQ(static_cast<std::uint8_t>(line[4]), 0xBA);
    EXPECT_EQ(static_cast<std::uint8_t>(line[77]), 0xBA);
  }
  EXPECT_EQ(Cp866Length(kInstructionCaptions[0].text), 14u);
  EXPECT_EQ(Cp866Length(kInstructionCaptions[1].text), 32u);
  for (std::string_view line : kContinueBoxLines) EXPECT_EQ(Cp866Length(line), 21u) << line;
  EXPECT_EQ(Cp866Length(kContinueQuestion), 19u);
  for (std::string_view prompt : kQuestionnairePrompts) {
    EXPECT_EQ(Cp866Length(prompt), 29u) << prompt;
    EXPECT_TRUE(prompt.ends_with(": ")) << prompt;
  }
  for (std::string_view line : kQuestionnaireHeader) Cp866Length(line);
}

TEST(CreditLines, FitTheBarAndRingTheThirdLinesFirstCharacter) {
  ASSERT_EQ(kCreditLines.size(), 4u);
  EXPECT_EQ(kCreditLines[0], "VELDORANSK");
  for (std::string_view line : kCreditLines) {
    const std::size_t length = Cp866Length(line);
    EXPECT_GT(length, 0u);
    EXPECT_LE(length * 8, 241u) << line;
  }
  // Centred on x = 120, 18 cells of 8 pixels start at x 48: the circle
  // at x 53 with radius 6 rings the first cell.
  EXPECT_EQ(Cp866Length(kCreditLines[2]), 18u);
  EXPECT_NE(kCreditLines[2][0], ' ');
}

}  // namespace

}  // namespace veld
