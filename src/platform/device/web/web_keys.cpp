#include "platform/device/web/web_keys.h"

#include <array>

#include "platform/pc/cp866.h"
#include "platform/pc/keyboard.h"

namespace veld::web_device {
namespace {

struct NamedKey {
  std::string_view name;
  std::uint8_t pc_scan;
};

// The keypad without Num Lock names its navigation keys the same way.
constexpr std::array<NamedKey, 22> kExtendedKeys = {{
    {"ArrowUp", kScanUp}, {"ArrowDown", kScanDown}, {"ArrowLeft", kScanLeft}, {"ArrowRight", kScanRight},
    {"Home", kScanHome},  {"End", kScanEnd},        {"PageUp", kScanPgUp},    {"PageDown", kScanPgDn},
    {"Insert", kScanIns}, {"Delete", kScanDel},     {"F1", kScanF1},          {"F2", kScanF1 + 1},
    {"F3", kScanF1 + 2},  {"F4", kScanF1 + 3},      {"F5", kScanF1 + 4},      {"F6", kScanF1 + 5},
    {"F7", kScanF1 + 6},  {"F8", kScanF1 + 7},      {"F9", kScanF1 + 8},      {"F10", kScanF10},
    {"F11", kScanF11},    {"F12", kScanF12},
}};

constexpr std::array<NamedKey, 4> kControlKeys = {{
    {"Enter", kKeyEnter},
    {"Escape", kKeyEsc},
    {"Backspace", kKeyBackspace},
    {"Tab", kKeyTab},
}};

WebKeyAction Char(std::uint8_t code) { return {WebKeyAction::Kind::Char, code}; }

// The letter of a Ctrl+letter press: by the layout when it is a Latin one,
// otherwise by the key's place ("KeyA" .. "KeyZ").
int LetterIndex(std::string_view key, std::string_view code) {
  if (key.size() == 1 && key[0] >= 'a' && key[0] <= 'z') return key[0] - 'a';
  if (key.size() == 1 && key[0] >= 'A' && key[0] <= 'Z') return key[0] - 'A';
  if (code.size() == 4 && code.substr(0, 3) == "Key" && code[3] >= 'A' && code[3] <= 'Z') return code[3] - 'A';
  return -1;
}

}  // namespace

WebKeyAction TranslateWebKey(std::string_view key, std::string_view code, unsigned modifiers) {
  const bool ctrl = (modifiers & kModCtrl) != 0;
  const bool alt = (modifiers & kModAlt) != 0;
  for (const NamedKey& entry : kControlKeys) {
    // Alt+Enter switches full screen in the page itself.
    if (entry.name == key) return alt && entry.pc_scan == kKeyEnter ? WebKeyAction{} : Char(entry.pc_scan);
  }
  for (const NamedKey& entry : kExtendedKeys) {
    if (entry.name == key) return {WebKeyAction::Kind::Extended, entry.pc_scan};
  }
  // Ctrl+letter; AltGr (reported as Ctrl+Alt on some systems) types characters.
  if (ctrl && !alt) {
    const int letter = LetterIndex(key, code);
    if (letter >= 0) return Char(static_cast<std::uint8_t>(1 + letter));
    return {};
  }
  // Alt with a key is a PC Alt combination the program does not know.
  if (alt && !ctrl) return {};
  // A printable key's value is its one character; names ("Shift", "Dead")
  // are longer.
  std::size_t pos = 0;
  const char32_t codepoint = NextCodepoint(key, pos);
  if (key.empty() || pos != key.size()) return {};
  // A byte below 32 would read as a control key.
  const auto byte = Cp866FromCodepoint(codepoint);
  if (byte && *byte >= 0x20 && *byte != 0x7F) return Char(*byte);
  return {};
}

}  // namespace veld::web_device
