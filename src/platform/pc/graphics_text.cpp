// Text: the 8x8 bitmap font and the stroked fonts, justification, extents.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/pc/display.h"
#include "platform/pc/font8x8.h"
#include "platform/pc/graphics.h"
#include "platform/pc/graphics_internal.h"
#include "platform/pc/stroked_font.h"

namespace veld {

namespace graphics {

const std::uint8_t* BitmapGlyph(std::uint8_t code) {
  if (code < 128) return kFont8x8[code];
  const std::uint8_t* upper = State().upper_glyphs;
  return upper ? upper + static_cast<std::size_t>(code - 128) * 8 : nullptr;
}

namespace {

// The stroked fonts at their normal size (4) take 7/8 pixel per font unit
// across; down they take fewer, since a pixel is 48/35 times taller than
// wide, so the letters keep their drawn proportions on the display. At this
// scale the Gothic title word at three times the normal width spans 614
// pixels.
constexpr double kNormalScaleX = 7.0 / 8.0;
constexpr double kNormalScaleY = 7.0 / 8.0 * 35.0 / 48.0;

double ScaleX(const TextSettings& text) { return kNormalScaleX * text.scale_x_num / text.scale_x_den; }
double ScaleY(const TextSettings& text) { return kNormalScaleY * text.scale_y_num / text.scale_y_den; }

const StrokedFontData* CurrentStrokedFont() {
  const TextSettings& text = State().text;
  return text.font == 0 ? nullptr : RegisteredStrokedFont(text.font);
}

int StrokedAdvancePx(const StrokedFontData& font, const TextSettings& text, unsigned char code) {
  const StrokedGlyph* glyph = font.glyph(code);
  return glyph ? static_cast<int>(std::lround(glyph->advance * ScaleX(text))) : 0;
}

int StrokedHeightPx(const StrokedFontData& font, const TextSettings& text) {
  return static_cast<int>(std::lround((font.baseline - font.cap_top) * ScaleY(text)));
}

// The top-left corner of the text for the current justification.
void AlignedOrigin(long long x, long long y, int width, int height, bool stroked, long long& left, long long& top) {
  const TextSettings& text = State().text;
  switch (text.horizontal) {
    case 1: left = x - width / 2; break;
    case 2: left = x - width; break;
    default: left = x; break;
  }
  switch (text.vertical) {
    case 0: top = stroked ? y - height : y - height + 1; break;  // baseline / last row at y
    case 1: top = y - height / 2; break;
    default: top = y; break;
  }
}

void DrawBitmapText(long long left, long long top, std::string_view text, int size, int colour) {
  const int cell = 8 * size;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const long long cell_left = left + static_cast<long long>(i) * cell;
    // A character that does not fit wholly on the screen is left out.
    if (cell_left < 0 || cell_left + cell > kScreenWidthPx || top < 0 || top + cell > kScreenHeightPx) continue;
    const std::uint8_t* glyph = BitmapGlyph(static_cast<std::uint8_t>(text[i]));
    if (!glyph) continue;
    for (int row = 0; row < 8; ++row) {
      for (int bit = 0; bit < 8; ++bit) {
        if (!(glyph[row] & (0x80 >> bit))) continue;
        const int px = static_cast<int>(cell_left) + bit * size;
        const int py = static_cast<int>(top) + row * size;
        for (int dy = 0; dy < size; ++dy) {
          for (int dx = 0; dx < size; ++dx) Pixel(px + dx, py + dy) = static_cast<std::uint8_t>(colour);
        }
      }
    }
  }
}

void DrawStrokedText(const StrokedFontData& font, long long left, long long top, std::string_view text, int colour) {
  const TextSettings& settings = State().text;
  const double sx = ScaleX(settings), sy = ScaleY(settings);
  long long pen = left;
  for (const char ch : text) {
    const unsigned char code = static_cast<unsigned char>(ch);
    const StrokedGlyph* glyph = font.glyph(code);
    if (!glyph) continue;
    for (const auto& stroke : glyph->strokes) {
      auto to_x = [&](const StrokePoint& p) { return pen + std::llround(p.x * sx); };
      auto to_y = [&](const StrokePoint& p) { return top + std::llround((p.y - font.cap_top) * sy); };
      if (stroke.size() == 1) {
        DrawThinLine(to_x(stroke[0]), to_y(stroke[0]), to_x(stroke[0]), to_y(stroke[0]), colour, false, false);
        continue;
      }
      for (std::size_t i = 1; i < stroke.size(); ++i) {
        DrawThinLine(to_x(stroke[i - 1]), to_y(stroke[i - 1]), to_x(stroke[i]), to_y(stroke[i]), colour, false, false);
      }
    }
    pen += StrokedAdvancePx(font, settings, code);
  }
}

}  // namespace
}  // namespace graphics

using graphics::State;

void gr_text_style(int font, int direction, int size) {
  graphics::TextSettings& text = State().text;
  text.direction = direction == 1 ? 1 : 0;
  if (font == kBitmapFont) {
    text.font = kBitmapFont;
  } else if ((font == kGothicFont || font == kSansSerifFont) && graphics::RegisteredStrokedFont(font)) {
    text.font = font;
  } else {
    // Only the built-in fonts exist; the bitmap font stands in.
    graphics::SetResult(kGrFontNotFound);
    text.font = kBitmapFont;
  }
  text.size = std::clamp(size, 1, 10);
  // The size of a stroked font counts in quarters of its normal size.
  text.scale_x_num = text.scale_y_num = text.size;
  text.scale_x_den = text.scale_y_den = 4;
}

void gr_char_size(int mx, int dx, int my, int dy) {
  if (mx <= 0 || dx <= 0 || my <= 0 || dy <= 0) return;
  graphics::TextSettings& text = State().text;
  text.scale_x_num = mx;
  text.scale_x_den = dx;
  text.scale_y_num = my;
  text.scale_y_den = dy;
}

void gr_text_justify(int horizontal, int vertical) {
  graphics::TextSettings& text = State().text;
  if (horizontal >= 0 && horizontal <= 2) text.horizontal = horizontal;
  if (vertical >= 0 && vertical <= 2) text.vertical = vertical;
}

int gr_text_width(std::string_view text) {
  const graphics::TextSettings& settings = State().text;
  const graphics::StrokedFontData* font = graphics::CurrentStrokedFont();
  if (!font) return static_cast<int>(text.size()) * 8 * settings.size;
  int width = 0;
  for (const char ch : text) width += graphics::StrokedAdvancePx(*font, settings, static_cast<unsigned char>(ch));
  return width;
}

int gr_text_height(std::string_view /*text*/) {
  const graphics::TextSettings& settings = State().text;
  const graphics::StrokedFontData* font = graphics::CurrentStrokedFont();
  return font ? graphics::StrokedHeightPx(*font, settings) : 8 * settings.size;
}

void gr_text_xy(int x, int y, std::string_view text) {
  const graphics::StrokedFontData* font = graphics::CurrentStrokedFont();
  long long left = 0, top = 0;
  graphics::AlignedOrigin(x, y, gr_text_width(text), gr_text_height(text), font != nullptr, left, top);
  // Text is always drawn in copy mode, whatever the write mode.
  if (font) {
    graphics::DrawStrokedText(*font, left, top, text, State().colour);
  } else {
    graphics::DrawBitmapText(left, top, text, State().text.size, State().colour);
  }
  display_touch();
}

void gr_set_upper_glyphs(const std::uint8_t* table) { State().upper_glyphs = table; }

}  // namespace veld
