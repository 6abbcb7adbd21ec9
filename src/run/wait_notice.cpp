#include "run/wait_notice.h"

#include "platform/pc/console.h"
#include "platform/pc/cp866.h"
#include "platform/pc/graphics.h"
#include "run/shadow_box.h"

namespace veld {

void ShowWaitNotice() {
  gr_text_mode();
  con_text_background(7);
  con_clear();
  DrawShadowBox(kNoticeBox);
  con_text_colour(14);
  con_goto(8, 3);
  con_write_line(Cp866("Пожалуйста, подождите ..."));
}

}  // namespace veld
