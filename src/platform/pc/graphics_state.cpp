// Mode handling, defaults, colours, registration and error texts of the
// graphics layer.
#include <string>

#include "platform/device/device.h"
#include "platform/pc/console.h"
#include "platform/pc/cp866.h"
#include "platform/pc/display.h"
#include "platform/pc/graphics.h"
#include "platform/pc/graphics_internal.h"
#include "platform/pc/stroked_font.h"

namespace veld {

namespace graphics {

// Keeps mode, colours and result code in the one GraphicsState inside Platform(), which State()
// hands out by reference. gr_enter and gr_graph_mode open the device if needed and end in
// StartGraphics; gr_text_mode and gr_close both go through LeaveGraphics. gr_register_driver has
// to run before gr_enter, which otherwise records kGrInvalidDriver. Both entry calls report
// failure through SetResult, to be fetched with gr_result.
GraphicsState& State() { return Platform().graphics; }

void SetResult(int code) { State().result = code; }

void ResetDefaults() {
  GraphicsState& s = State();
  s.colour = 15;
  s.bk_colour = 0;
  s.write_mode = 0;
  s.line = LineSettings{};
  // The user pattern survives a mode set; only the active style resets.
  const auto user_rows = s.fill.user_rows;
  s.fill = FillSettings{};
  s.fill.user_rows = user_rows;
  s.text = TextSettings{};
}

namespace {

// A mode set: graphics on, screen cleared, defaults in force.
void StartGraphics() {
  display_set_mode(DisplayMode::Graphics);
  // OpenDevice lowers this flag on failure but does not raise it on success, so it is raised here.
  display_set_has_screen(true);
  State().screen.fill(0);
  ResetDefaults();
  display_touch();
}

// Opens the screen; gr_graph_mode reuses the one gr_enter opened.
int OpenDevice() {
  const int opened = device::Open();
  // Remembered so that gr_graph_mode can skip the open; a negative code goes back to the caller
  // unchanged and ends up in gr_result.
  State().device_open = opened >= 0;
  if (!State().device_open) {
    display_set_has_screen(false);
    return opened;
  }
  return kGrOk;
}

// The text mode comes back as a mode set leaves it: a cleared text screen.
void LeaveGraphics() {
  // Without this test, gr_close after gr_text_mode would reset the console again and lose the text
  // written in between.
  if (display_mode() != DisplayMode::Graphics) return;
  display_set_mode(DisplayMode::Text);
  con_reset();
  display_touch();
}

}  // namespace
}  // namespace graphics

using graphics::State;

int gr_register_driver() {
  State().driver_registered = true;
  return kEgaDriver;
}

int gr_register_font(StrokedFont font) {
  if (!graphics::RegisterStrokedFont(font)) return kGrFontNotFound;
  return font == StrokedFont::Gothic ? kGothicFont : kSansSerifFont;
}

void gr_enter(int driver, int mode, std::string_view /*driver_path*/) {
  // The driver is built in: nothing is read from the path.
  if (driver != kEgaDriver || !State().driver_registered) {
    graphics::SetResult(kGrInvalidDriver);
    return;
  }
  if (mode != kEgaHighMode) {
    graphics::SetResult(kGrInvalidMode);
    return;
  }
  const int opened = graphics::OpenDevice();
  if (opened < 0) {
    graphics::SetResult(opened);
    return;
  }
  graphics::StartGraphics();
  graphics::SetResult(kGrOk);
}

int gr_result() {
  const int code = State().result;
  State().result = kGrOk;
  return code;
}

const char* gr_error_text(int code) {
  // Static, so each text is converted once and the returned pointer stays valid after the call.
  static const std::string kOk = Cp866FromUtf8("нет ошибки");
  static const std::string kNotDetected = Cp866FromUtf8("графический дисплей не найден");
  static const std::string kInvalidDriver = Cp866FromUtf8("драйвер дисплея не зарегистрирован");
  static const std::string kFontNotFound = Cp866FromUtf8("шрифт не найден");
  static const std::string kInvalidMode = Cp866FromUtf8("недопустимый графический режим");
  static const std::string kUnknown = Cp866FromUtf8("неизвестная ошибка");
  switch (code) {
    case kGrOk: return kOk.c_str();
    case kGrNotDetected: return kNotDetected.c_str();
    case kGrInvalidDriver: return kInvalidDriver.c_str();
    case kGrFontNotFound: return kFontNotFound.c_str();
    case kGrInvalidMode: return kInvalidMode.c_str();
    default: return kUnknown.c_str();
  }
}

void gr_text_mode() { graphics::LeaveGraphics(); }

void gr_graph_mode(int mode) {
  if (mode != kEgaHighMode) {
    graphics::SetResult(kGrInvalidMode);
    return;
  }
  // LeaveGraphics does not clear device_open, so a trip to text mode and back needs no second
  // open.
  if (!State().device_open) {
    const int opened = graphics::OpenDevice();
    if (opened < 0) {
      graphics::SetResult(opened);
      return;
    }
  }
  graphics::StartGraphics();
}

void gr_close() { graphics::LeaveGraphics(); }

int gr_max_x() { return kScreenWidthPx - 1; }
int gr_max_y() { return kScreenHeightPx - 1; }

void gr_set_colour(int colour) { State().colour = colour & 0x0F; }
int gr_get_colour() { return State().colour; }

void gr_set_bk_colour(int colour) {
  State().bk_colour = colour & 0x0F;
  // No stored pixel changes, but ComposeGraphics shows every 0 pixel in this colour, so the
  // picture does. The drawing colour affects only later drawing and needs no such call.
  display_touch();
}
int gr_get_bk_colour() { return State().bk_colour; }

void gr_clear() {
  State().screen.fill(0);
  display_touch();
}

void gr_put_pixel(int x, int y, int colour) {
  // Plot ignores points off the screen and keeps the low four bits of the colour, so 17 is stored
  // as 1.
  graphics::Plot(x, y, colour, false);
  display_touch();
}

// Pixel does not check its index, so the test must come first. gr_get_image relies on the 0 for
// areas reaching past the edge.
int gr_get_pixel(int x, int y) { return graphics::OnScreen(x, y) ? graphics::Pixel(x, y) : 0; }

// Points at the live screen, not a copy: later drawing shows through it.
const std::uint8_t* gr_screen_pixels() { return State().screen.data(); }

}  // namespace veld
