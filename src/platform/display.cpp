/*
 * Reads and changes the display part of the shared platform state, whose generation counter lets a
 * reader notice a change.
 */
#include "platform/display.h"

#include "platform/platform_state.h"

namespace veld {

namespace {
DisplayState& State() { return Platform().display; }
}  // namespace

DisplayMode display_mode() { return State().mode; }
void display_set_mode(DisplayMode mode) {
  State().mode = mode;
  // Counts as a change even when the mode stays the same.
  display_touch();
}
bool display_has_screen() { return State().has_screen; }
void display_set_has_screen(bool has_screen) { State().has_screen = has_screen; }
std::uint64_t display_generation() { return State().generation; }
void display_touch() { ++State().generation; }

}  // namespace veld
