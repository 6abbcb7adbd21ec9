#include "run/upper_glyph_table.h"

#include "platform/font8x8.h"
#include "platform/graphics.h"

namespace veld {

void InstallUpperGlyphs() { gr_set_upper_glyphs(UpperGlyphTable); }

}  // namespace veld
