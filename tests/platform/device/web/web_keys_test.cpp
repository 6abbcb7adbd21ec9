// The browser page's key events as PC key codes: the same codes the SDL
// device gives for the same presses.
#include "platform/device/web/web_keys.h"

#include <string_view>

#include <gtest/gtest.h>

#include "platform/pc/keyboard.h"

namespace veld::web_device {
namespace {

using Kind = WebKeyAction::Kind;

struct Case {
  std::string_view key;
  std::string_view code;
  unsigned modifiers;
  Kind kind;
  std::uint8_t pc_code;
};

TEST(WebKeys, PressesGiveThePcKeyCodes) {
  const Case cases[] = {
      // Characters from the layout: Latin, Cyrillic (as CP866), with Shift.
      {"a", "KeyA", 0, Kind::Char, 'a'},
      {"Y", "KeyY", kModShift, Kind::Char, 'Y'},
      {"д", "KeyL", 0, Kind::Char, 0xA4},
      {"Ё", "Backquote", kModShift, Kind::Char, 0xF0},
      {" ", "Space", 0, Kind::Char, ' '},
      {"7", "Numpad7", 0, Kind::Char, '7'},  // the keypad with Num Lock
      // Control keys; Esc stays Esc with Alt, Alt+Enter is the page's.
      {"Enter", "NumpadEnter", 0, Kind::Char, kKeyEnter},
      {"Escape", "Escape", kModAlt, Kind::Char, kKeyEsc},
      {"Backspace", "Backspace", 0, Kind::Char, kKeyBackspace},
      {"Tab", "Tab", kModShift, Kind::Char, kKeyTab},
      {"Enter", "Enter", kModAlt, Kind::None, 0},
      // Extended keys, also from the keypad without Num Lock.
      {"ArrowUp", "ArrowUp", 0, Kind::Extended, kScanUp},
      {"ArrowDown", "Numpad2", 0, Kind::Extended, kScanDown},
      {"PageDown", "Numpad3", 0, Kind::Extended, kScanPgDn},
      {"Delete", "NumpadDecimal", 0, Kind::Extended, kScanDel},
      {"F1", "F1", 0, Kind::Extended, kScanF1},
      {"F10", "F10", 0, Kind::Extended, kScanF10},
      {"F12", "F12", 0, Kind::Extended, kScanF12},
      {"Clear", "Numpad5", 0, Kind::None, 0},
      // Ctrl+letter by the Latin layout, or by the key's place in another.
      {"a", "KeyA", kModCtrl, Kind::Char, kCtrlA},
      {"ф", "KeyA", kModCtrl, Kind::Char, kCtrlA},
      {"Z", "KeyZ", kModCtrl | kModShift, Kind::Char, kCtrlZ},
      {"1", "Digit1", kModCtrl, Kind::None, 0},
      // AltGr (Ctrl+Alt on some systems) types; left Alt combinations do not.
      {"@", "KeyQ", kModCtrl | kModAlt, Kind::Char, '@'},
      {"x", "KeyX", kModAlt, Kind::None, 0},
      // Names, dead keys and characters CP866 lacks give nothing.
      {"Shift", "ShiftLeft", kModShift, Kind::None, 0},
      {"Dead", "Quote", 0, Kind::None, 0},
      {"€", "KeyE", 0, Kind::None, 0},
      {"", "", 0, Kind::None, 0},
  };
  for (const Case& c : cases) {
    const WebKeyAction action = TranslateWebKey(c.key, c.code, c.modifiers);
    EXPECT_EQ(action.kind, c.kind) << c.key << " " << c.code << " " << c.modifiers;
    if (c.kind != Kind::None) {
      EXPECT_EQ(action.code, c.pc_code) << c.key << " " << c.code;
    }
  }
}

}  // namespace
}  // namespace veld::web_device
