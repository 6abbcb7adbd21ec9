#include "items/answer_menu.h"

#include "items/menu_keys.h"
#include "platform/pc/colours.h"
#include "platform/pc/display.h"
#include "platform/pc/graphics.h"
#include "platform/pc/keyboard.h"
#include "platform/services/exit.h"

namespace veld {

namespace {
constexpr int kPlainColour = kBlue;
constexpr int kHighlightColour = kLightMagenta;
constexpr int kLineStepPx = 12;
}  // namespace

MenuAnswer SelectAnswer(OneBased<TextLine, kItemLines> lines, std::int16_t x, std::int16_t first_y) {
  gr_set_colour(kPlainColour);
  int position = 1;
  MenuAnswer answer{0, 0, 0};
  const auto line_y = [first_y](int p) { return first_y + kLineStepPx * (p - 1); };
  for (;;) {
    if (!kbd_pressed()) {
      // Drawing the text again over itself changes its colour in place.
      gr_set_colour(kHighlightColour);
      gr_text_xy(x, line_y(position), lines[position]);
      // Sleep in the device until a key comes instead of redrawing at full speed.
      kbd_wait(-1);
      continue;
    }
    std::uint8_t key = kbd_read();
    if (key == 0) key = kbd_read();  // extended key: its scan code follows
    if (TypedAhead(kbd_last_arrival_ms(), display_shown_ms())) ++answer.keys_ahead;
    const MenuStep step = MenuKeyStep(position, key);
    switch (step.action) {
      case MenuAction::Escape: ExitInterrupted();
      case MenuAction::Move:
        gr_set_colour(kPlainColour);
        gr_text_xy(x, line_y(position), lines[position]);
        position = step.position;
        ++answer.moves;
        break;
      case MenuAction::Confirm: answer.code = kResponseCodes[static_cast<std::size_t>(position - 1)]; return answer;
      case MenuAction::Ignore: break;
    }
  }
}

}  // namespace veld
