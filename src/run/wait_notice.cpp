#include "run/wait_notice.h"

#include "platform/console.h"
#include "platform/cp866.h"
#include "platform/graphics.h"

namespace veld {

void ShowWaitNotice() {
  gr_text_mode();
  con_text_background(7);
  con_clear();
  // The shadow: background 8 shows black on the console.
  con_window(30, 10, 70, 14);
  con_text_background(8);
  con_clear();
  con_window(28, 8, 68, 12);
  con_text_background(1);
  con_clear();
  con_text_colour(14);
  con_goto(8, 3);
  con_write_line(Cp866("Пожалуйста, подождите ..."));
}

}  // namespace veld
