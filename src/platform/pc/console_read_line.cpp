// con_read_line: the line editor of the text screen.
#include <iostream>
#include <string>

#include "platform/device/device.h"
#include "platform/pc/console.h"
#include "platform/pc/console_internal.h"
#include "platform/pc/cp866.h"
#include "platform/pc/display.h"
#include "platform/pc/keyboard.h"
#include "platform/pc/platform_state.h"

namespace veld {

namespace {

// The cursor blinks at this half-period while the reader waits.
constexpr int kBlinkMs = 250;

// The line typed before: Ctrl-D and Ctrl-F bring it back.
TextLine& PreviousLine() { return Platform().recalled_line; }

bool Printable(std::uint8_t code) { return code >= 32 && code != kKeyDelete; }

// Clears the reading state however the read ends, also when the program
// exits from inside it.
struct ReadingScope {
  ReadingScope() {
    ConsoleSetCursorVisible(true);
    ConsoleSetReading(true);
  }
  ~ReadingScope() { ConsoleSetReading(false); }
  ReadingScope(const ReadingScope&) = delete;
  ReadingScope& operator=(const ReadingScope&) = delete;
};

void Take(TextLine& line, std::uint8_t code) {
  line.push_back(static_cast<char>(code));
  ConsoleWriteCells(std::string_view(&line.back(), 1));
}

void RemoveLast(TextLine& line) {
  line.pop_back();
  ConsoleEraseBack();
}

// Waits for a key, blinking the cursor. The device may return from a wait
// early, so the blink goes by the clock rather than by timeouts counted.
std::uint8_t NextKey() {
  std::uint64_t toggle_at_ms = device::NowMs() + kBlinkMs;
  for (;;) {
    const std::uint64_t now_ms = device::NowMs();
    if (now_ms >= toggle_at_ms) {
      ConsoleSetCursorVisible(!ConsoleCursorVisible());
      toggle_at_ms = now_ms + kBlinkMs;
    }
    if (kbd_wait(static_cast<int>(toggle_at_ms - now_ms))) break;
  }
  const std::uint8_t key = kbd_read();
  ConsoleSetCursorVisible(true);
  return key;
}

TextLine ReadFromKeyboard() {
  ReadingScope reading;
  const TextLine& previous = PreviousLine();
  TextLine line;
  for (;;) {
    const std::uint8_t key = NextKey();
    if (key == 0) {
      if (kbd_scan_code_pending()) kbd_read();  // an extended key: ignored
    } else if (key == kKeyEnter) {
      ConsoleWriteCells("\r\n");
      return line;
    } else if (key == kKeyBackspace || key == kCtrlS) {
      if (!line.empty()) RemoveLast(line);
    } else if (key == kKeyEsc || key == kCtrlA) {
      while (!line.empty()) RemoveLast(line);
    } else if (key == kCtrlD || key == kCtrlF) {
      do {
        if (line.size() >= previous.size() || line.size() >= kReadLineCapacity) break;
        Take(line, static_cast<std::uint8_t>(previous[line.size()]));
      } while (key == kCtrlF);
    } else if (Printable(key) && line.size() < kReadLineCapacity) {
      Take(line, key);
    }
  }
}

// Without a screen the line comes from the terminal, which has echoed it
// already; the cell screen gets it too, so that dumps show what was typed.
TextLine ReadFromTerminal() {
  std::string utf8;
  std::getline(std::cin, utf8);
  if (!utf8.empty() && utf8.back() == '\r') utf8.pop_back();
  TextLine line;
  for (const char c : Cp866FromUtf8(utf8)) {
    if (line.size() >= kReadLineCapacity) break;
    if (Printable(static_cast<std::uint8_t>(c))) line.push_back(c);
  }
  ConsoleWriteCells(line + "\r\n");
  return line;
}

}  // namespace

TextLine con_read_line() {
  if (kbd_scan_code_pending()) kbd_read();
  TextLine line = display_has_screen() ? ReadFromKeyboard() : ReadFromTerminal();
  PreviousLine() = line;
  return line;
}

}  // namespace veld
