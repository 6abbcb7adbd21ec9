/*
 * Gives the device layer one namespace for pushing keys, fetching frames and text cells, and
 * ending the program; each function passes straight on to the keyboard, display, console or exit
 * functions.
 */
#include "platform/device/host.h"
#include "platform/services/exit.h"

namespace veld {

namespace host {

void PushKey(std::uint8_t code) { kbd_push_char(code); }
void PushKey(std::uint8_t code, std::uint64_t arrived_ms) { kbd_push_char(code, arrived_ms); }
void PushExtendedKey(std::uint8_t scan_code) { kbd_push_extended(scan_code); }
void PushExtendedKey(std::uint8_t scan_code, std::uint64_t arrived_ms) { kbd_push_extended(scan_code, arrived_ms); }
bool KeyWaiting() { return !kbd_queue_empty(); }

// The veld:: prefix is needed: a plain ComposeFrame here would name this function and call itself
// without end.
void ComposeFrame(std::uint32_t* rgb) { veld::ComposeFrame(rgb); }
std::uint64_t FrameGeneration() { return display_generation(); }
bool ShowsGraphics() { return display_mode() == DisplayMode::Graphics; }
ConsoleCell TextCell(int column, int row) { return con_cell(column, row); }
void FramePresented(std::uint64_t time_ms) { display_presented(time_ms); }

void RequestClose(int exit_code) { ExitProgram(exit_code); }
void WindowClosed() { ExitInterrupted(); }

}  // namespace host

}  // namespace veld
