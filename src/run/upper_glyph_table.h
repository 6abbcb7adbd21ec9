#pragma once

namespace veld {

// Makes the program's glyphs (UpperGlyphTable, platform/pc/font8x8.h) the
// source of the 8x8 font's codes 128..255.
void InstallUpperGlyphs();

}  // namespace veld
