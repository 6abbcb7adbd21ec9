/*
 * Keeps the display mode and a generation counter that display_touch raises whenever the picture
 * may have changed. display_presented notes which generation was shown and when, and
 * display_watch_shown uses that to find when the current picture reached the screen.
 */
#include "platform/pc/display.h"

#include "platform/pc/platform_state.h"

namespace veld {

namespace {
DisplayState& State() { return Platform().display; }
}  // namespace

DisplayMode display_mode() { return State().mode; }
void display_set_mode(DisplayMode mode) {
  State().mode = mode;
  display_touch();
}
bool display_has_screen() { return State().has_screen; }
void display_set_has_screen(bool has_screen) { State().has_screen = has_screen; }
std::uint64_t display_generation() { return State().generation; }
void display_touch() { ++State().generation; }

void display_presented(std::uint64_t time_ms) {
  DisplayState& s = State();
  s.presented_generation = s.generation;
  s.presented_ms = time_ms;
  // Only the first presentation after the watch began sets the time; later frames leave it alone.
  if (s.watching && !s.shown_ms) s.shown_ms = time_ms;
}

void display_watch_shown() {
  DisplayState& s = State();
  s.watching = true;
  s.shown_ms.reset();
  // When the current generation has already been presented, its earlier time is taken at once
  // instead of waiting for another frame.
  if (s.presented_generation == s.generation) s.shown_ms = s.presented_ms;
}

std::optional<std::uint64_t> display_shown_ms() { return State().shown_ms; }

}  // namespace veld
