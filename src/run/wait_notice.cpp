/*
 * Switches to text mode, greys the screen and writes one yellow line in the notice box.
 */
#include "run/wait_notice.h"

#include "platform/pc/colours.h"
#include "platform/pc/console.h"
#include "platform/pc/cp866.h"
#include "platform/pc/graphics.h"
#include "run/shadow_box.h"

namespace veld {

void ShowWaitNotice() {
  gr_text_mode();
  con_text_background(kLightGrey);
  con_clear();
  DrawShadowBox(kNoticeBox);
  con_text_colour(kYellow);
  // Counted from the box's corner, where DrawShadowBox left the window: screen column 35, row 10.
  con_goto(8, 3);
  con_write_line(Cp866FromUtf8("Пожалуйста, подождите ..."));
}

}  // namespace veld
