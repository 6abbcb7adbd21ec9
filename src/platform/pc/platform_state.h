#pragma once
// Everything the emulated PC holds between calls, in one record: the display,
// the graphics screen and its settings, the text screen, the keyboard queue,
// the speaker, the random generator and the line recall. platform_reset()
// gives a fresh machine, as the program finds it at start; every test
// starts from it.
#include <array>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>

#include "model/text_line.h"
#include "model/wall_time.h"
#include "platform/pc/console.h"
#include "platform/pc/display.h"
#include "platform/pc/graphics.h"

namespace veld {

struct DisplayState {
  DisplayMode mode = DisplayMode::Text;
  bool has_screen = false;
  std::uint64_t generation = 1;
  // The last present the device told of, and the first one after a watch.
  std::uint64_t presented_generation = 0;
  std::uint64_t presented_ms = 0;
  bool watching = false;
  std::optional<std::uint64_t> shown_ms;
};

namespace graphics {

struct LineSettings {
  int style = 0;                   // 0 solid, 1 dotted, 2 dash-dot, 3 dashed, 4 user
  std::uint16_t pattern = 0xFFFF;  // bit 15 first, one bit per pixel
  int thickness = 1;               // 1 or 3
};

struct FillSettings {
  int style = 1;  // 0 empty, 1 solid, 2..11 built-in patterns, 12 user pattern
  int colour = 15;
  std::array<std::uint8_t, 8> rows{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  std::array<std::uint8_t, 8> user_rows{};
};

struct TextSettings {
  int font = 0;       // 0 bitmap, 3 Sans Serif, 4 Gothic
  int direction = 0;  // 0 horizontal
  int size = 1;
  int horizontal = 0;  // 0 left, 1 centre, 2 right
  int vertical = 2;    // 0 bottom, 1 centre, 2 top
  // Stroked fonts: multiples of the normal width and height (size 4).
  int scale_x_num = 1, scale_x_den = 1;
  int scale_y_num = 1, scale_y_den = 1;
};

struct GraphicsState {
  std::array<std::uint8_t, kScreenWidthPx * kScreenHeightPx> screen{};
  int colour = 15;
  int bk_colour = 0;
  int write_mode = 0;  // 0 copy, 1 XOR
  LineSettings line;
  FillSettings fill;
  TextSettings text;
  const std::uint8_t* upper_glyphs = nullptr;
  int result = kGrOk;
  bool driver_registered = false;
  bool device_open = false;
  bool gothic_registered = false;
  bool sans_serif_registered = false;
};

}  // namespace graphics

constexpr std::uint8_t kConsoleResetAttribute = 0x07;

constexpr std::array<std::array<ConsoleCell, kConsoleColumns>, kConsoleRows> BlankConsoleCells() {
  std::array<std::array<ConsoleCell, kConsoleColumns>, kConsoleRows> cells{};
  for (auto& line : cells) line.fill(ConsoleCell{' ', kConsoleResetAttribute});
  return cells;
}

struct ConsoleState {
  // Blanks in attribute 0x07, as text mode starts.
  std::array<std::array<ConsoleCell, kConsoleColumns>, kConsoleRows> cells = BlankConsoleCells();
  std::uint8_t attribute = kConsoleResetAttribute;
  // The window and the cursor in screen coordinates; the cursor is always
  // inside the window.
  int left = 1, top = 1, right = kConsoleColumns, bottom = kConsoleRows;
  int column = 1, row = 1;
  bool reading = false;
  bool cursor_visible = false;
};

struct QueuedKey {
  std::uint8_t code;
  std::uint64_t arrived_ms;  // the device clock's time of its arrival
};

struct KeyboardState {
  std::deque<QueuedKey> queue;
  bool scan_pending = false;
  std::uint64_t last_arrival_ms = 0;  // of the key kbd_read took last
};

struct PlatformState {
  DisplayState display;
  graphics::GraphicsState graphics;
  ConsoleState console;
  // The line typed before, which Ctrl-D and Ctrl-F bring back.
  TextLine recalled_line;
  KeyboardState keyboard;
  int speaker_hz = 0;
  std::uint32_t random_seed = 0;
  // The wall clock fixed at a start (the replay), the clock it advances with
  // and that clock's time then;
  // a run id fixed in advance. Nothing and empty: the system's own.
  std::optional<WallTime> wall_clock_start;
  std::uint64_t (*wall_clock_ms)() = nullptr;
  std::uint64_t wall_clock_start_ms = 0;
  std::string fixed_run_id;
};

PlatformState& Platform();

// A fresh machine. The display's change count keeps counting, so that a
// device sees the fresh screen as a change.
void platform_reset();

}  // namespace veld
