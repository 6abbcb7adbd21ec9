#pragma once

namespace veld {

// A box of the text screen with its shadow: the shadow's rectangle, then the
// box's, in screen coordinates.
struct ShadowBox {
  int shadow_x1, shadow_y1, shadow_x2, shadow_y2;
  int x1, y1, x2, y2;
  int background;
};

// The box of the wait notice and of the question at the end of a subject.
constexpr ShadowBox kNoticeBox = {30, 10, 70, 14, 28, 8, 68, 12, 1};

// Draws the shadow (colour 8, which the console shows black), then the box
// itself in its background, cleared; the console window is left on the box.
void DrawShadowBox(const ShadowBox& box);

}  // namespace veld
