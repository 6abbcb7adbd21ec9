#pragma once
// The graphics layer: 640x350, 16 colours, origin top-left, clipped to the
// screen. Everything is drawn in software into a screen of colour numbers.
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace veld {

// Registration of the built-in display driver and stroked fonts; a negative
// result is failure. gr_register_font returns the font's number.
enum class StrokedFont { Gothic, SansSerif };
int gr_register_driver();
int gr_register_font(StrokedFont font);

// Result codes of gr_result.
constexpr int kGrOk = 0;
constexpr int kGrNotDetected = -2;    // no screen could be opened
constexpr int kGrInvalidDriver = -4;  // driver not registered
constexpr int kGrInvalidMode = -10;
constexpr int kGrFontNotFound = -8;

constexpr int kEgaDriver = 3;
constexpr int kEgaHighMode = 1;

// Enter graphics mode: clears the screen, sets the defaults. Sets gr_result.
void gr_enter(int driver, int mode, std::string_view driver_path);
// 0 or a negative code; reading it resets it to 0.
int gr_result();
// The message for a result code (CP866).
const char* gr_error_text(int code);
// Back to the text mode; nothing when already there.
void gr_text_mode();
// Re-enter graphics mode: clear, defaults.
void gr_graph_mode(int mode);
// Leave graphics mode for good.
void gr_close();

int gr_max_x();  // 639
int gr_max_y();  // 349

void gr_set_colour(int colour);
int gr_get_colour();
// Pixel value 0 is shown in the colour of `colour`.
void gr_set_bk_colour(int colour);
int gr_get_bk_colour();

// Every pixel to 0; fill settings kept.
void gr_clear();
// Never affected by the write mode.
void gr_put_pixel(int x, int y, int colour);
int gr_get_pixel(int x, int y);

void gr_line(int x1, int y1, int x2, int y2);
void gr_rectangle(int x1, int y1, int x2, int y2);
void gr_circle(int x, int y, int radius);
// style 0 solid; thickness 1 or 3.
void gr_line_style(int style, unsigned pattern, int thickness);
// 0 copy, 1 XOR (lines XOR the drawing colour into the screen).
void gr_write_mode(int mode);

// Fill the rectangle, ends included, no outline.
void gr_bar(int x1, int y1, int x2, int y2);
// pattern 1 solid.
void gr_fill_style(int pattern, int colour);
// 8 bytes, one per row top down, bit 7 leftmost; 1-bits in colour, 0-bits in 0.
void gr_fill_pattern(const std::uint8_t pattern[8], int colour);
// Fill the region of (x, y) bounded by pixels of colour `border`.
void gr_flood_fill(int x, int y, int border);

// Text. font 0 the 8x8 bitmap font (size n: cells 8n x 8n), 3 Sans Serif, 4 Gothic.
constexpr int kBitmapFont = 0;
constexpr int kSansSerifFont = 3;
constexpr int kGothicFont = 4;
void gr_text_style(int font, int direction, int size);
// Stroked fonts at mx/dx of their normal width and my/dy of their normal height.
void gr_char_size(int mx, int dx, int my, int dy);
// h 0 left, 1 centre (2 right); v 0 bottom, 1 centre, 2 top.
void gr_text_justify(int horizontal, int vertical);
// Draws CP866 text in the drawing colour, aligned at (x, y) by the justification.
void gr_text_xy(int x, int y, std::string_view text);
int gr_text_width(std::string_view text);
int gr_text_height(std::string_view text);

// The glyphs of codes 128..255 of the 8x8 font: 1024 bytes, 8 per glyph.
void gr_set_upper_glyphs(const std::uint8_t* table);

// Images in the ImageBuffer format (see image_buffer.h).
unsigned gr_image_size(int x1, int y1, int x2, int y2);
void gr_get_image(int x1, int y1, int x2, int y2, std::uint8_t* buffer);
// mode 0 copy, 1 XOR. Reads at most `length` bytes of `buffer`. Nothing is
// drawn if the image would leave the screen left, top or right; at the
// bottom it is cut.
void gr_put_image(int x, int y, const std::uint8_t* buffer, std::size_t length, int mode);

// The screen of colour numbers, row by row (kScreenWidthPx * kScreenHeightPx).
const std::uint8_t* gr_screen_pixels();

}  // namespace veld
