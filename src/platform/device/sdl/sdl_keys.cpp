// Key presses to PC key codes. Printable characters come from text input, so
// that the keyboard layout decides them; everything else is taken from the
// physical key, as a PC keyboard gives it.
#include <array>

#include "platform/device/sdl/sdl_internal.h"
#include "platform/pc/cp866.h"
#include "platform/pc/keyboard.h"

namespace veld {

namespace sdl_device {
namespace {

struct ScanEntry {
  SDL_Scancode scancode;
  std::uint8_t pc_scan;
};

constexpr std::array<ScanEntry, 22> kExtendedKeys = {{
    {SDL_SCANCODE_UP, kScanUp},
    {SDL_SCANCODE_DOWN, kScanDown},
    {SDL_SCANCODE_LEFT, kScanLeft},
    {SDL_SCANCODE_RIGHT, kScanRight},
    {SDL_SCANCODE_HOME, kScanHome},
    {SDL_SCANCODE_END, kScanEnd},
    {SDL_SCANCODE_PAGEUP, kScanPgUp},
    {SDL_SCANCODE_PAGEDOWN, kScanPgDn},
    {SDL_SCANCODE_INSERT, kScanIns},
    {SDL_SCANCODE_DELETE, kScanDel},
    {SDL_SCANCODE_F1, 59},
    {SDL_SCANCODE_F2, 60},
    {SDL_SCANCODE_F3, 61},
    {SDL_SCANCODE_F4, 62},
    {SDL_SCANCODE_F5, 63},
    {SDL_SCANCODE_F6, 64},
    {SDL_SCANCODE_F7, 65},
    {SDL_SCANCODE_F8, 66},
    {SDL_SCANCODE_F9, 67},
    {SDL_SCANCODE_F10, kScanF10},
    {SDL_SCANCODE_F11, kScanF11},
    {SDL_SCANCODE_F12, kScanF12},
}};

// The keypad without Num Lock: the navigation keys printed on it.
constexpr std::array<ScanEntry, 10> kKeypadNavigation = {{
    {SDL_SCANCODE_KP_7, kScanHome},
    {SDL_SCANCODE_KP_8, kScanUp},
    {SDL_SCANCODE_KP_9, kScanPgUp},
    {SDL_SCANCODE_KP_4, kScanLeft},
    {SDL_SCANCODE_KP_6, kScanRight},
    {SDL_SCANCODE_KP_1, kScanEnd},
    {SDL_SCANCODE_KP_2, kScanDown},
    {SDL_SCANCODE_KP_3, kScanPgDn},
    {SDL_SCANCODE_KP_0, kScanIns},
    {SDL_SCANCODE_KP_PERIOD, kScanDel},
}};

KeyAction Char(std::uint8_t code) { return {KeyAction::Kind::Char, code, true}; }
KeyAction Extended(std::uint8_t scan) { return {KeyAction::Kind::Extended, scan, true}; }

bool IsKeypadDigitKey(SDL_Scancode scancode) {
  return (scancode >= SDL_SCANCODE_KP_1 && scancode <= SDL_SCANCODE_KP_0) || scancode == SDL_SCANCODE_KP_PERIOD;
}

// The letter of a Ctrl+letter press: by the layout when it is a Latin one,
// otherwise by the key's place.
int LetterIndex(const SDL_Keysym& key) {
  if (key.sym >= SDLK_a && key.sym <= SDLK_z) return key.sym - SDLK_a;
  if (key.scancode >= SDL_SCANCODE_A && key.scancode <= SDL_SCANCODE_Z) return key.scancode - SDL_SCANCODE_A;
  return -1;
}

}  // namespace

KeyAction TranslateKeyDown(const SDL_Keysym& key) {
  const bool alt = (key.mod & KMOD_ALT) != 0;
  const bool left_alt = (key.mod & KMOD_LALT) != 0;
  const bool ctrl = (key.mod & KMOD_CTRL) != 0;
  const SDL_Scancode sc = key.scancode;

  if (sc == SDL_SCANCODE_PRINTSCREEN) return {KeyAction::Kind::SaveScreenshot, 0, true};
  if (sc == SDL_SCANCODE_RETURN || sc == SDL_SCANCODE_KP_ENTER) {
    if (alt) return {KeyAction::Kind::ToggleFullscreen, 0, true};
    return Char(kKeyEnter);
  }
  if (sc == SDL_SCANCODE_ESCAPE) return Char(kKeyEsc);
  if (sc == SDL_SCANCODE_BACKSPACE) return Char(kKeyBackspace);
  if (sc == SDL_SCANCODE_TAB) return Char(kKeyTab);

  for (const ScanEntry& entry : kExtendedKeys) {
    if (entry.scancode == sc) return Extended(entry.pc_scan);
  }
  if (IsKeypadDigitKey(sc)) {
    // With Num Lock the digit comes as text.
    if (key.mod & KMOD_NUM) return {};
    for (const ScanEntry& entry : kKeypadNavigation) {
      if (entry.scancode == sc) return Extended(entry.pc_scan);
    }
    return {KeyAction::Kind::None, 0, true};  // keypad 5: nothing
  }
  // Ctrl+letter; AltGr (reported as Ctrl+Alt on some systems) types characters.
  if (ctrl && !alt) {
    const int letter = LetterIndex(key);
    if (letter >= 0) return Char(static_cast<std::uint8_t>(1 + letter));
    return {KeyAction::Kind::None, 0, true};
  }
  // Left Alt with a key is a PC Alt combination the program does not know.
  if (left_alt && !ctrl) return {KeyAction::Kind::None, 0, true};
  return {};
}

std::string TextToCp866(const char* utf8) {
  const std::string_view text(utf8);
  std::string out;
  for (std::size_t pos = 0; pos < text.size();) {
    const char32_t codepoint = NextCodepoint(text, pos);
    // A byte below 32 would read as a control key.
    const auto byte = Cp866FromCodepoint(codepoint);
    if (byte && *byte >= 0x20 && *byte != 0x7F) out.push_back(static_cast<char>(*byte));
  }
  return out;
}

}  // namespace sdl_device

}  // namespace veld
