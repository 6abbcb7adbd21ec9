// Start-up, the graphics error path and the wait notice, through veldoransk-replay.
#include <filesystem>
#include <new>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "platform/device/headless/headless.h"
#include "platform/files/files.h"
#include "platform/pc/console.h"
#include "platform/pc/cp866.h"
#include "platform/pc/display.h"
#include "platform/pc/graphics.h"
#include "platform/services/exit.h"
#include "run/program.h"
#include "run/wait_notice.h"
#include "support/replay_harness.h"

namespace veld {

namespace {

// Runs once with an Enter on standard input and once with the input already at its end. Both must
// finish with exit code 1, so the wait cannot hang when nobody can answer.
TEST(StartupTest, WithoutADisplayTheGraphicsErrorWaitsForEnterAndExitsWithOne) {
  TempDir dir;
  WriteFixtureDataSet(dir.path());
  for (const char* input : {"\n", ""}) {
    const ReplayResult result = RunReplay(dir.path(), "", {"--no-display"}, input);
    EXPECT_EQ(result.exit_code, 1) << "input: '" << input << "'";
    // A search that finds the text at position 0 means the output starts with it.
    EXPECT_EQ(result.stdout_text.rfind("Ошибка графики :", 0), 0u) << result.stdout_text;
    EXPECT_NE(result.stdout_text.find("графический дисплей"), std::string::npos)
        << "the error text follows the colon: " << result.stdout_text;
    // The first line break is also the last character, so the message is a single, finished line.
    EXPECT_EQ(result.stdout_text.find('\n'), result.stdout_text.size() - 1) << "one line";
  }
}

// Whatever ends the run, the device finishes (here: the dump at exit is
// written) and an exception the program has no name for is reported.
TEST(RunToExitTest, EveryEndFinishesTheDevice) {
  // The dump has a relative name, so the test works inside a temporary folder. The folder object
  // is declared first and so outlives the change of directory.
  TempDir dir;
  ScopedChdir chdir(dir.path());
  const struct {
    const char* what;
    std::function<void()> body;
    int exit_code;
    const char* reported;  // on standard error; nullptr: nothing
  } cases[] = {
      {"normal end", [] {}, kExitNormal, nullptr},
      {"the program's exit", [] { ExitProgram(kIoReadError); }, kIoReadError, nullptr},
      {"memory exhausted", [] { throw std::bad_alloc(); }, kExitOutOfMemory, "Ошибка 203: недостаточно памяти"},
      {"any other exception", [] { throw std::out_of_range("slot 31"); }, kExitInternalError,
       "Внутренняя ошибка программы: slot 31"},
  };
  for (const auto& c : cases) {
    HeadlessOptions options;
    options.dump_at_exit_path = "exit.txt";
    StartHeadless(std::move(options));
    // Removes the dump of the previous case, otherwise a run that never finished the device would
    // still pass the check below.
    std::filesystem::remove("exit.txt");
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(RunToExit(c.body), c.exit_code) << c.what;
    const std::string reported = ::testing::internal::GetCapturedStderr();
    // An exact comparison: a case with no message must leave standard error empty, and the others
    // may print their one line and nothing more.
    EXPECT_EQ(reported, c.reported ? std::string(c.reported) + "\n" : "") << c.what;
    EXPECT_TRUE(std::filesystem::exists("exit.txt")) << c.what << ": the device did not finish";
  }
}

TEST(WaitNoticeTest, ShowsTheBoxWithItsShadowOnGrey) {
  StartHeadless();
  // Starts from graphics mode, so the check after the notice proves that it switches to the text
  // screen itself.
  gr_enter(kEgaDriver, kEgaHighMode, "");
  ShowWaitNotice();
  ASSERT_EQ(display_mode(), DisplayMode::Text);
  // In CP866 each character is one byte and fills one cell, so the byte index is also the column
  // offset. UTF-8 takes two bytes for a Cyrillic letter.
  const std::string text = Cp866FromUtf8("Пожалуйста, подождите ...");
  for (std::size_t i = 0; i < text.size(); ++i) {
    EXPECT_EQ(con_cell(35 + static_cast<int>(i), 10).character, static_cast<std::uint8_t>(text[i])) << i;
    EXPECT_EQ(con_cell(35 + static_cast<int>(i), 10).attribute, 0x1E) << i;
  }
  struct Cell {
    int column, row, background;
    const char* what;
  };
  // The points lie on both sides of the edges. The box covers columns 28 to 68 and rows 8 to 12,
  // and the shadow is the same rectangle moved by two columns and two rows, so (69, 8) is still
  // grey while (69, 10) is black.
  const Cell cells[] = {
      {1, 1, 7, "grey screen"},           {80, 25, 7, "grey screen"},      {28, 8, 1, "box corner"},
      {68, 12, 1, "box corner"},          {69, 8, 7, "above the shadow"},  {69, 10, 0, "shadow right"},
      {70, 14, 0, "shadow corner"},       {30, 13, 0, "shadow below"},     {29, 13, 7, "left of the shadow"},
      {71, 10, 7, "right of the shadow"}, {35, 15, 7, "below the shadow"},
  };
  for (const auto& cell : cells) {
    // Bits 4 to 6 of the attribute are the background: 0x1E gives 1, 0x07 gives 0.
    EXPECT_EQ(con_cell(cell.column, cell.row).attribute >> 4 & 7, cell.background)
        << cell.what << " at " << cell.column << "," << cell.row;
  }
}

// Every cell of the notice's screen, and where it leaves the cursor: a blue
// box with a black shadow on a light grey screen.
TEST(WaitNoticeTest, EveryCellAndTheCursor) {
  StartHeadless();
  gr_enter(kEgaDriver, kEgaHighMode, "");
  ShowWaitNotice();
  const auto inside = [](int x1, int y1, int x2, int y2, int column, int row) {
    return column >= x1 && column <= x2 && row >= y1 && row <= y2;
  };
  const std::string text = Cp866FromUtf8("Пожалуйста, подождите ...");
  const int text_end = 35 + static_cast<int>(text.size()) - 1;
  EXPECT_EQ(text_end, 59);
  for (int row = 1; row <= kConsoleRows; ++row) {
    for (int column = 1; column <= kConsoleColumns; ++column) {
      // The layers go from back to front and the later one wins. Cell (69, 11) is only in the
      // shadow and stays 0x07; cell (40, 10) is in shadow, box and text and ends as 0x1E.
      std::uint8_t attribute = 0x77;
      if (inside(30, 10, 70, 14, column, row)) attribute = 0x07;
      if (inside(28, 8, 68, 12, column, row)) attribute = 0x17;
      if (row == 10 && column >= 35 && column <= text_end) attribute = 0x1E;
      ASSERT_EQ(con_cell(column, row).attribute, attribute) << column << "," << row;
      // The text row is left out here and compared as a whole below.
      if (row != 10) {
        ASSERT_EQ(con_cell(column, row).character, ' ') << column << "," << row;
      }
    }
  }
  std::string row_text;
  for (int column = 28; column <= 68; ++column) row_text.push_back(static_cast<char>(con_cell(column, 10).character));
  // 7 blanks for columns 28 to 34, 25 characters of text, then 9 blanks up to column 68.
  EXPECT_EQ(Utf8FromCp866(row_text), "       Пожалуйста, подождите ...         ");
  // The cursor rests at the left edge of the box, one row below the text.
  EXPECT_EQ(con_cursor_column(), 28);
  EXPECT_EQ(con_cursor_row(), 11);
}

}  // namespace

}  // namespace veld
