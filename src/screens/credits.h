#pragma once
// The four lines of the title's credits block (UTF-8; drawn in CP866 with the
// 8x8 font, centred on a bar 241 pixels wide, so at most 30 characters).
// The third line keeps 18 characters: centred on x = 120 its first cell is
// x 48..55, which the circle at (53, 314) rings, so that "c" reads as a
// copyright mark.
#include <array>
#include <string_view>

namespace veld {

inline constexpr std::array<std::string_view, 4> kCreditLines = {
    "VELDORANSK",
    "Тест фрустрации для взрослых",
    "c Психолаборатория",
    "версия 1.0, 2026",
};

}  // namespace veld
