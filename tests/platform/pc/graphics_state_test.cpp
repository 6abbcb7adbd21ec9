// Mode handling, defaults, result codes and error texts of the graphics layer.
#include <functional>
#include <string>

#include "graphics_fixture.h"
#include "platform/pc/console.h"
#include "platform/pc/cp866.h"

namespace veld {

namespace {

using GraphicsStateTest = GraphicsTest;

TEST_F(GraphicsStateTest, EnterClearsTheScreenAndSetsTheDefaults) {
  // Spoil every setting, then enter again.
  ScatterColours();
  gr_set_colour(4);
  gr_set_bk_colour(9);
  gr_write_mode(1);
  gr_line_style(0, 0, 3);
  gr_fill_style(0, 3);
  gr_text_style(kGothicFont, 0, 7);
  gr_text_justify(1, 1);
  gr_enter(kEgaDriver, kEgaHighMode, "");
  ASSERT_EQ(gr_result(), kGrOk);

  EXPECT_EQ(display_mode(), DisplayMode::Graphics);
  EXPECT_TRUE(display_has_screen());
  // Counted before the drawing below, which would leave pixels of its own.
  EXPECT_EQ(CountColour(0), kScreenWidthPx * kScreenHeightPx);
  EXPECT_EQ(gr_get_colour(), 15);
  EXPECT_EQ(gr_get_bk_colour(), 0);
  EXPECT_EQ(gr_max_x(), 639);
  EXPECT_EQ(gr_max_y(), 349);

  // Copy mode, thin solid lines in 15: a line drawn twice stays.
  gr_line(10, 10, 20, 10);
  gr_line(10, 10, 20, 10);
  // Columns 10 to 20 make 11 pixels. Had XOR mode survived, the second line would have erased the
  // first and left 0; a thickness of 3 would show in rows 9 and 11, read next.
  EXPECT_EQ(CountColour(15), 11);
  EXPECT_EQ(gr_get_pixel(15, 9), 0);
  EXPECT_EQ(gr_get_pixel(15, 11), 0);

  // Solid fill in 15.
  gr_bar(100, 100, 103, 101);
  EXPECT_EQ(CountColour(15, 100, 100, 103, 101), 8);

  // The 8x8 font at size 1, left/top: all of "W" lies in the cell at (200, 200).
  EXPECT_EQ(gr_text_width("WW"), 16);
  EXPECT_EQ(gr_text_height("W"), 8);
  gr_text_xy(200, 200, "W");
  EXPECT_GT(CountColour(15, 200, 200, 207, 207), 0);
  // Equal counts for the wider box and the cell mean that no ink spills out, as it could with the
  // size 7 or the centring set earlier.
  EXPECT_EQ(CountColour(15, 190, 190, 220, 220), CountColour(15, 200, 200, 207, 207));
}

TEST_F(GraphicsStateTest, ResultIsReadOnce) {
  gr_enter(kEgaDriver, 7, "");
  EXPECT_EQ(gr_result(), kGrInvalidMode);
  // Reading the result also resets it, so a caller that needs the code twice has to keep a copy.
  EXPECT_EQ(gr_result(), kGrOk);
  gr_enter(99, kEgaHighMode, "");
  EXPECT_EQ(gr_result(), kGrInvalidDriver);
  EXPECT_EQ(gr_result(), kGrOk);
}

TEST_F(GraphicsStateTest, NoScreenLeavesTextModeAndReportsNotDetected) {
  // Graphics mode is left first, so the Text mode seen at the end shows that the failed enter did
  // not switch.
  gr_text_mode();
  HeadlessOptions options;
  options.no_display = true;
  HeadlessConfigure(options);  // the same machine, now without a display
  gr_enter(kEgaDriver, kEgaHighMode, "");
  EXPECT_EQ(gr_result(), kGrNotDetected);
  EXPECT_EQ(display_mode(), DisplayMode::Text);
  EXPECT_FALSE(display_has_screen());
}

TEST_F(GraphicsStateTest, TextModeClearsTheTextScreenOnlyWhenLeavingGraphics) {
  gr_text_mode();
  EXPECT_EQ(display_mode(), DisplayMode::Text);
  // The X is a marker in the top left cell, counted from 1: it survives a call that does nothing
  // and disappears when the mode is really set.
  con_write("X");
  EXPECT_EQ(con_cell(1, 1).character, 'X');
  gr_text_mode();  // already in text: nothing happens
  EXPECT_EQ(con_cell(1, 1).character, 'X');

  gr_graph_mode(kEgaHighMode);
  EXPECT_EQ(display_mode(), DisplayMode::Graphics);
  gr_text_mode();  // a mode set clears the text screen
  EXPECT_EQ(con_cell(1, 1).character, ' ');
  EXPECT_EQ(con_cell(1, 1).attribute, 0x07);
}

TEST_F(GraphicsStateTest, GraphModeClearsAndRestoresTheDefaults) {
  ScatterColours();
  gr_set_colour(2);
  gr_set_bk_colour(15);
  gr_write_mode(1);
  gr_text_style(kBitmapFont, 0, 3);
  gr_text_justify(1, 1);
  gr_text_mode();
  gr_graph_mode(kEgaHighMode);
  EXPECT_EQ(display_mode(), DisplayMode::Graphics);
  EXPECT_EQ(CountColour(0), kScreenWidthPx * kScreenHeightPx);
  EXPECT_EQ(gr_get_colour(), 15);
  EXPECT_EQ(gr_get_bk_colour(), 0);
  // Size 3 from before would give 24 here; 8 is the bitmap font at size 1.
  EXPECT_EQ(gr_text_height("A"), 8);
  gr_line(0, 0, 5, 0);
  gr_line(0, 0, 5, 0);
  EXPECT_EQ(CountColour(15), 6);  // copy mode again
}

TEST_F(GraphicsStateTest, CloseLeavesGraphics) {
  gr_close();
  EXPECT_EQ(display_mode(), DisplayMode::Text);
}

TEST_F(GraphicsStateTest, ErrorTextsAreRussian) {
  const struct {
    int code;
    const char* text;
  } cases[] = {
      {kGrOk, "нет ошибки"},
      {kGrNotDetected, "графический дисплей не найден"},
      {kGrInvalidDriver, "драйвер дисплея не зарегистрирован"},
      {kGrFontNotFound, "шрифт не найден"},
      {kGrInvalidMode, "недопустимый графический режим"},
      {-99, "неизвестная ошибка"},
  };
  // The texts come back in code page 866 while the literals are UTF-8, so they are converted
  // before comparing. The code -99 stands for any unknown number, which gets a general text.
  for (const auto& c : cases) EXPECT_EQ(Utf8FromCp866(gr_error_text(c.code)), c.text) << c.code;
}

TEST_F(GraphicsStateTest, RegistrationGivesFontNumbers) {
  EXPECT_GE(gr_register_driver(), 0);
  EXPECT_EQ(gr_register_font(StrokedFont::Gothic), 4);
  // Gothic is registered first and still gets 4, so the numbers belong to the fonts and do not
  // follow the order of registration.
  EXPECT_EQ(gr_register_font(StrokedFont::SansSerif), 3);
}

TEST_F(GraphicsStateTest, PutPixelIgnoresTheWriteModeAndTheScreenEdge) {
  gr_put_pixel(5, 5, 3);
  gr_write_mode(1);
  gr_put_pixel(5, 5, 5);
  // XOR would have left 3 ^ 5 = 6; reading 5 shows that the old colour was overwritten.
  EXPECT_EQ(gr_get_pixel(5, 5), 5);
  gr_put_pixel(-1, 0, 5);
  gr_put_pixel(640, 0, 5);
  gr_put_pixel(0, 350, 5);
  EXPECT_EQ(gr_get_pixel(-1, 0), 0);
  // The one pixel is (5, 5). A write at x = 640 that ran on into the next row would raise the
  // count.
  EXPECT_EQ(CountColour(5), 1);
}

TEST_F(GraphicsStateTest, ClearKeepsTheFillSettings) {
  const std::uint8_t pattern[8] = {0xF0, 0xF0, 0xF0, 0xF0, 0x0F, 0x0F, 0x0F, 0x0F};
  gr_fill_pattern(pattern, 6);
  gr_clear();
  gr_bar(0, 0, 7, 7);
  // Each row of the pattern has four bits set, and the bar covers exactly one 8 x 8 tile: 8 * 4 =
  // 32. The high bit is the leftmost pixel, so (0, 0) is lit and (0, 4) is not.
  EXPECT_EQ(CountColour(6, 0, 0, 7, 7), 32);
  EXPECT_EQ(gr_get_pixel(0, 0), 6);
  EXPECT_EQ(gr_get_pixel(0, 4), 0);
}

TEST_F(GraphicsStateTest, EveryDrawingTellsTheDisplay) {
  // Static, so that the lambda using it needs no capture.
  static const std::uint8_t image[] = {0, 0, 0, 0, 0x80, 0, 0, 0};
  const std::function<void()> drawings[] = {
      [] { gr_clear(); },
      [] { gr_put_pixel(1, 1, 2); },
      [] { gr_line(0, 0, 10, 10); },
      [] { gr_rectangle(5, 5, 50, 50); },
      [] { gr_circle(100, 100, 20); },
      [] { gr_bar(0, 0, 10, 10); },
      [] { gr_flood_fill(300, 300, 15); },
      [] { gr_text_xy(10, 10, "A"); },
      [] { gr_put_image(0, 0, image, sizeof image, 0); },
      [] { gr_set_bk_colour(15); },
  };
  for (std::size_t i = 0; i < std::size(drawings); ++i) {
    // Read afresh before each drawing, so that one which fails to raise the counter cannot hide
    // behind an earlier one. Any rise will do, since a drawing may raise it more than once.
    const std::uint64_t before = display_generation();
    drawings[i]();
    EXPECT_GT(display_generation(), before) << "drawing " << i;
  }
}

}  // namespace

}  // namespace veld
