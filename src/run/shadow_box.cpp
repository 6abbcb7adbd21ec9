/*
 * Fills two rectangles of the text screen, shadow first, so that the box covers it wherever the
 * two overlap.
 */
#include "run/shadow_box.h"

#include "platform/pc/colours.h"
#include "platform/pc/console.h"

namespace veld {

void DrawShadowBox(const ShadowBox& box) {
  con_window(box.shadow_x1, box.shadow_y1, box.shadow_x2, box.shadow_y2);
  con_text_background(kDarkGrey);
  con_clear();
  con_window(box.x1, box.y1, box.x2, box.y2);
  con_text_background(box.background);
  con_clear();
}

}  // namespace veld
