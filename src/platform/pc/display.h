#pragma once
// What the one 640x350 picture shows: the graphics screen or the text screen.
#include <cstdint>
#include <optional>

namespace veld {

enum class DisplayMode { Text, Graphics };

DisplayMode display_mode();
void display_set_mode(DisplayMode mode);

// False when no screen could be opened: the console then writes to the
// terminal and reads lines from standard input.
bool display_has_screen();
void display_set_has_screen(bool has_screen);

// Counts changes of the picture; a device presents when it moved.
std::uint64_t display_generation();
void display_touch();

// When the picture was shown. The device tells every present, with its
// clock's time; the program asks when the picture as it is at the watch was
// first shown (already, or by a later present): nothing while it was not.
void display_presented(std::uint64_t time_ms);
void display_watch_shown();
std::optional<std::uint64_t> display_shown_ms();

constexpr int kScreenWidthPx = 640;
constexpr int kScreenHeightPx = 350;

// The picture as 0xRRGGBB pixels, row by row: the graphics screen through the
// palette (colour 0 showing the background colour), or the text screen drawn
// with the 8x14 font.
void ComposeFrame(std::uint32_t* rgb /* kScreenWidthPx * kScreenHeightPx */);

// The 16 standard colours as 0xRRGGBB.
extern const std::uint32_t kPaletteRgb[16];

}  // namespace veld
