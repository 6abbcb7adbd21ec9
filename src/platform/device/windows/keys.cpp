// Key presses to PC key codes. Printable characters come from the window's
// character messages, so that the keyboard layout decides them (the wide
// messages carry Cyrillic); everything else is taken from the virtual key,
// as a PC keyboard gives it.
#include <array>

#include "platform/device/windows/windows_internal.h"
#include "platform/pc/cp866.h"
#include "platform/pc/keyboard.h"

namespace veld {

namespace windows_device {
namespace {

struct ScanEntry {
  WPARAM virtual_key;
  std::uint8_t pc_scan;
};

// The keypad without Num Lock gives the same virtual keys as the
// navigation block, so it moves the same way.
constexpr std::array<ScanEntry, 22> kExtendedKeys = {{
    {VK_UP, kScanUp},      {VK_DOWN, kScanDown},  {VK_LEFT, kScanLeft},  {VK_RIGHT, kScanRight},
    {VK_HOME, kScanHome},  {VK_END, kScanEnd},    {VK_PRIOR, kScanPgUp}, {VK_NEXT, kScanPgDn},
    {VK_INSERT, kScanIns}, {VK_DELETE, kScanDel}, {VK_F1, 59},           {VK_F2, 60},
    {VK_F3, 61},           {VK_F4, 62},           {VK_F5, 63},           {VK_F6, 64},
    {VK_F7, 65},           {VK_F8, 66},           {VK_F9, 67},           {VK_F10, kScanF10},
    {VK_F11, kScanF11},    {VK_F12, kScanF12},
}};

KeyAction Char(std::uint8_t code) { return {KeyAction::Kind::Char, code}; }
KeyAction Swallow() { return {KeyAction::Kind::Swallow, 0}; }

bool IsModifier(WPARAM vk) {
  switch (vk) {
    case VK_SHIFT:
    case VK_LSHIFT:
    case VK_RSHIFT:
    case VK_CONTROL:
    case VK_LCONTROL:
    case VK_RCONTROL:
    case VK_MENU:
    case VK_LMENU:
    case VK_RMENU:
    case VK_LWIN:
    case VK_RWIN:
    case VK_CAPITAL:
    case VK_NUMLOCK:
    case VK_SCROLL: return true;
    default: return false;
  }
}

bool Down(int virtual_key) { return (GetKeyState(virtual_key) & 0x8000) != 0; }

}  // namespace

KeyModifiers CurrentModifiers() {
  // The state as of the message being handled, not of the keyboard now.
  return {Down(VK_CONTROL), Down(VK_MENU), Down(VK_LMENU)};
}

KeyAction TranslateKeyDown(WPARAM vk, KeyModifiers mod) {
  // Modifiers go on to Windows, which switches the keyboard layout on
  // Alt+Shift or Ctrl+Shift; they give the program nothing.
  if (IsModifier(vk)) return {};
  // Print Screen acts on its release: Windows itself may take the press.
  if (vk == VK_SNAPSHOT) return Swallow();
  if (vk == VK_RETURN) {
    if (mod.alt && !mod.ctrl) return {KeyAction::Kind::ToggleFullscreen, 0};
    return Char(kKeyEnter);
  }
  if (vk == VK_ESCAPE) return Char(kKeyEsc);
  if (vk == VK_BACK) return Char(kKeyBackspace);
  if (vk == VK_TAB) return Char(kKeyTab);
  // Alt+F4 closes the window, as every Windows program does.
  if (vk == VK_F4 && mod.alt && !mod.ctrl) return {KeyAction::Kind::System, 0};
  for (const ScanEntry& entry : kExtendedKeys) {
    if (entry.virtual_key == vk) return {KeyAction::Kind::Extended, entry.pc_scan};
  }
  if (vk == VK_CLEAR) return Swallow();  // keypad 5 without Num Lock
  // Ctrl+letter, by the key's place (virtual keys of letters follow the
  // Latin layout whatever layout is active); AltGr (Ctrl+Alt) types characters.
  if (mod.ctrl && !mod.alt) {
    if (vk >= 'A' && vk <= 'Z') return Char(static_cast<std::uint8_t>(1 + (vk - 'A')));
    return Swallow();
  }
  // Left Alt with a key is a PC Alt combination the program does not know.
  if (mod.left_alt && !mod.ctrl) return Swallow();
  return {};
}

std::uint8_t Cp866FromCharMessage(WPARAM unit) {
  // Surrogates stand for characters beyond CP866.
  if (unit >= 0xD800 && unit <= 0xDFFF) return 0;
  const auto byte = Cp866FromCodepoint(static_cast<char32_t>(unit));
  // A byte below 32 would read as a control key.
  if (!byte || *byte < 0x20 || *byte == 0x7F) return 0;
  return *byte;
}

}  // namespace windows_device

}  // namespace veld
