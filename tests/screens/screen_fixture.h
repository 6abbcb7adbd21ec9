#pragma once
// In-process runs of the opening screens on the headless device: a fresh
// working directory, a fresh device and keyboard, and the screen to inspect.
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "platform/device/headless/headless.h"
#include "platform/device/headless/replay_script.h"
#include "platform/pc/console.h"
#include "platform/pc/cp866.h"
#include "platform/pc/graphics.h"
#include "platform/pc/keyboard.h"
#include "platform/services/exit.h"
#include "support/program_exit.h"
#include "support/replay_harness.h"

namespace veld {

// One row of the text screen as UTF-8, and its attributes in hex.
inline std::string ScreenRowText(int row) {
  std::string cp866;
  for (int column = 1; column <= kConsoleColumns; ++column) {
    cp866.push_back(static_cast<char>(con_cell(column, row).character));
  }
  return Utf8FromCp866(cp866);
}

inline std::string HexAttributes(const std::array<std::uint8_t, kConsoleColumns>& attributes) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (std::uint8_t a : attributes) out += {kHex[a >> 4], kHex[a & 15], ' '};
  return out;
}

inline std::string ScreenRowAttributes(int row) {
  std::array<std::uint8_t, kConsoleColumns> attributes{};
  for (int column = 1; column <= kConsoleColumns; ++column) attributes[column - 1] = con_cell(column, row).attribute;
  return HexAttributes(attributes);
}

class ScreenFixture : public ::testing::Test {
 protected:
  ScreenFixture() : chdir_(dir_.path()) {}

  void SetUp() override { StartHeadless(); }

  // A fresh device whose keys and waits come from a replay script, and the
  // text screen entered anew.
  void Configure(std::string_view script) {
    FeedScript(script);
    con_reset();
  }

  // Graphics mode as the entry procedure leaves it before the title.
  static void EnterGraphicsMode() {
    ASSERT_GE(gr_register_driver(), 0);
    ASSERT_GE(gr_register_font(StrokedFont::Gothic), 0);
    ASSERT_GE(gr_register_font(StrokedFont::SansSerif), 0);
    gr_enter(kEgaDriver, kEgaHighMode, "");
    ASSERT_EQ(gr_result(), kGrOk);
  }

  TempDir dir_;
  ScopedChdir chdir_;
  std::uint32_t seed_ = HeadlessOptions{}.seed;
};

// The text screen a test expects: blanks in one attribute, then texts put at
// their screen column and row.
class ExpectedScreen {
 public:
  explicit ExpectedScreen(std::uint8_t attribute) {
    for (auto& row : characters_) row.assign(kConsoleColumns, ' ');
    for (auto& row : attributes_) row.fill(attribute);
  }
  void Put(int column, int row, std::string_view utf8, std::uint8_t attribute) {
    const std::string text = Cp866FromUtf8(utf8);
    for (std::size_t i = 0; i < text.size(); ++i) {
      characters_.at(row - 1).at(column - 1 + i) = text[i];
      attributes_.at(row - 1).at(column - 1 + i) = attribute;
    }
  }
  void Fill(int column1, int row1, int column2, int row2, std::uint8_t attribute) {
    for (int row = row1; row <= row2; ++row) Put(column1, row, std::string(column2 - column1 + 1, ' '), attribute);
  }
  // Compares the whole screen row by row, each mismatch with its row number.
  void ExpectOnScreen() const {
    for (int row = 1; row <= kConsoleRows; ++row) {
      EXPECT_EQ(ScreenRowText(row), Utf8FromCp866(characters_[row - 1])) << "row " << row;
      EXPECT_EQ(ScreenRowAttributes(row), HexAttributes(attributes_[row - 1])) << "attributes of row " << row;
    }
  }

 private:
  std::array<std::string, kConsoleRows> characters_;
  std::array<std::array<std::uint8_t, kConsoleColumns>, kConsoleRows> attributes_;
};

}  // namespace veld
