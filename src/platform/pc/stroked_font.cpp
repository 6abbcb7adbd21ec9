/*
 * Turns Hershey .jhf text into glyphs of polylines and hands out the two built-in fonts. The
 * parser splits the data into lines, reads one record per character code in ascending order and
 * finally measures the capital H. Both built-in fonts are parsed at the first request and kept,
 * while the registered flags sit in the platform state, so after a platform reset a font must be
 * registered again but is not parsed again.
 */
#include "platform/pc/stroked_font.h"

#include <algorithm>
#include <climits>
#include <optional>
#include <string>

#include "platform/pc/platform_state.h"

namespace veld {

namespace graphics {

// The build embeds these from the .jhf files (cmake/stroked_fonts.cmake).
extern const unsigned char kGothicJhf[];
extern const std::size_t kGothicJhfBytes;
extern const unsigned char kSansSerifJhf[];
extern const std::size_t kSansSerifJhfBytes;

namespace {

bool IsDigitOrBlank(unsigned char c) { return c == ' ' || (c >= '0' && c <= '9'); }

// Blanks are skipped wherever they stand, so "  9" gives 9; a field of blanks alone gives nothing
// rather than 0.
std::optional<int> FieldNumber(const std::string& field) {
  int value = 0;
  bool any = false;
  for (const char ch : field) {
    const auto c = static_cast<unsigned char>(ch);
    if (c == ' ') continue;
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
    any = true;
  }
  if (!any) return std::nullopt;
  return value;
}

}  // namespace

std::optional<StrokedFontData> ParseJhfFont(const unsigned char* data, std::size_t size) {
  // Split into lines, dropping CR and LF.
  std::vector<std::string> lines;
  std::string current;
  for (std::size_t i = 0; i < size; ++i) {
    const unsigned char c = data[i];
    if (c == '\n') {
      lines.push_back(current);
      current.clear();
    } else if (c != '\r') {
      current.push_back(static_cast<char>(c));
    }
  }
  // The last line counts even without a line feed at its end.
  if (!current.empty()) lines.push_back(current);

  StrokedFontData font;
  std::size_t line = 0;
  int code = kFirstStrokedCode;
  for (; code <= kLastStrokedCode; ++code) {
    while (line < lines.size() && lines[line].empty()) ++line;
    if (line >= lines.size()) return std::nullopt;
    std::string record = lines[line++];
    // Eight characters of numbers and the pair with the two edges are the least a record can hold.
    if (record.size() < 10) return std::nullopt;
    for (int i = 0; i < 8; ++i) {
      if (!IsDigitOrBlank(static_cast<unsigned char>(record[static_cast<std::size_t>(i)]))) return std::nullopt;
    }
    const auto vertices = FieldNumber(record.substr(5, 3));
    if (!vertices || *vertices < 1) return std::nullopt;
    // The vertex count includes the edge pair: a count of 9 needs 8 + 2 x 9 = 26 characters.
    const std::size_t wanted = 8 + 2 * static_cast<std::size_t>(*vertices);
    // Long records continue on the next lines.
    while (record.size() < wanted && line < lines.size()) record += lines[line++];
    if (record.size() < wanted) return std::nullopt;

    StrokedGlyph& glyph = font.glyphs[static_cast<std::size_t>(code - kFirstStrokedCode)];
    // The edges "MW" give left -5 and right 5, so the advance is 10, and a point at 'R' gets x = 0
    // + 5 = 5.
    const int left = record[8] - 'R';
    const int right = record[9] - 'R';
    if (right < left) return std::nullopt;
    glyph.advance = right - left;
    std::vector<StrokePoint> stroke;
    for (int v = 1; v < *vertices; ++v) {
      const char cx = record[static_cast<std::size_t>(8 + 2 * v)];
      const char cy = record[static_cast<std::size_t>(9 + 2 * v)];
      if (cx == ' ' && cy == 'R') {
        // Two pen lifts in a row add no empty stroke. The clear below gives the moved-from vector
        // a known empty state for the next stroke.
        if (!stroke.empty()) glyph.strokes.push_back(std::move(stroke));
        stroke.clear();
        continue;
      }
      stroke.push_back({cx - 'R' - left, cy - 'R'});
    }
    // The last stroke has no pen lift after it, so it is stored here.
    if (!stroke.empty()) glyph.strokes.push_back(std::move(stroke));
  }

  const StrokedGlyph* h = font.glyph('H');
  int top = INT_MAX, bottom = INT_MIN;
  for (const auto& stroke : h->strokes) {
    for (const auto& p : stroke) {
      top = std::min(top, p.y);
      bottom = std::max(bottom, p.y);
    }
  }
  // An H without points leaves INT_MAX and INT_MIN in place and fails here, as does one without
  // height.
  if (top >= bottom) return std::nullopt;
  font.cap_top = top;
  font.baseline = bottom;
  return font;
}

namespace {
// The built-in fonts, parsed once; which are registered is platform state.
const std::optional<StrokedFontData>& ParsedFont(StrokedFont font) {
  static const std::optional<StrokedFontData> gothic = ParseJhfFont(kGothicJhf, kGothicJhfBytes);
  static const std::optional<StrokedFontData> sans_serif = ParseJhfFont(kSansSerifJhf, kSansSerifJhfBytes);
  return font == StrokedFont::Gothic ? gothic : sans_serif;
}
}  // namespace

bool RegisterStrokedFont(StrokedFont font) {
  const bool parsed = ParsedFont(font).has_value();
  GraphicsState& s = Platform().graphics;
  (font == StrokedFont::Gothic ? s.gothic_registered : s.sans_serif_registered) = parsed;
  return parsed;
}

const StrokedFontData* RegisteredStrokedFont(int font_number) {
  const GraphicsState& s = Platform().graphics;
  // The flag is set only after a successful parse, so the optional holds a value; the pointer
  // refers to static data and outlives a platform reset.
  if (font_number == kGothicFont && s.gothic_registered) return &*ParsedFont(StrokedFont::Gothic);
  if (font_number == kSansSerifFont && s.sans_serif_registered) return &*ParsedFont(StrokedFont::SansSerif);
  return nullptr;
}

}  // namespace graphics

}  // namespace veld
