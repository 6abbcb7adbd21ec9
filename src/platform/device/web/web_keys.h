#pragma once
// Browser key presses to PC key codes, as the SDL device gives them: the
// printable character from the key's value (so the keyboard layout decides
// it, Cyrillic included), everything else by the key's name. Plain code, no
// browser: the native tests check it.
#include <cstdint>
#include <string_view>

namespace veld::web_device {

// The modifier bits of a key event, as the page passes them.
enum KeyModifier : unsigned { kModShift = 1, kModCtrl = 2, kModAlt = 4 };

struct WebKeyAction {
  enum class Kind { None, Char, Extended };
  Kind kind = Kind::None;
  std::uint8_t code = 0;  // a character code, or the scan code of an extended key
};

// `key` and `code` are the event's KeyboardEvent.key and .code (UTF-8).
WebKeyAction TranslateWebKey(std::string_view key, std::string_view code, unsigned modifiers);

}  // namespace veld::web_device
