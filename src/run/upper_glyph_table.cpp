/*
 * Passes the font's upper glyph table to the graphics layer in a single call.
 */
#include "run/upper_glyph_table.h"

#include "platform/pc/font8x8.h"
#include "platform/pc/graphics.h"

namespace veld {

void InstallUpperGlyphs() { gr_set_upper_glyphs(UpperGlyphTable); }

}  // namespace veld
