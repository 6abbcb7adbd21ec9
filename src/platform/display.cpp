#include "platform/display.h"

namespace {
DisplayMode g_mode = DisplayMode::Text;
bool g_has_screen = false;
std::uint64_t g_generation = 1;
}  // namespace

DisplayMode display_mode() { return g_mode; }
void display_set_mode(DisplayMode mode) {
  g_mode = mode;
  display_touch();
}
bool display_has_screen() { return g_has_screen; }
void display_set_has_screen(bool has_screen) { g_has_screen = has_screen; }
std::uint64_t display_generation() { return g_generation; }
void display_touch() { ++g_generation; }
