#pragma once
// The other half of the device boundary: the few things a device may give
// back to the program or take from it. device.h lists what the program asks
// of a device; a device reaches the program through nothing but this header
// (and the constants of the key codes, the text screen and the picture).
// The platform layer defines these functions (platform/device_host.cpp).
#include <cstdint>

#include "platform/pc/console.h"
#include "platform/pc/display.h"
#include "platform/pc/keyboard.h"
#include "platform/services/exit_code.h"

namespace veld {

namespace host {

// Keys into the keyboard queue: a character code, or an extended key as 0
// followed by its scan code; with the device clock's time at which the key
// arrived (without it: now).
void PushKey(std::uint8_t code);
void PushKey(std::uint8_t code, std::uint64_t arrived_ms);
void PushExtendedKey(std::uint8_t scan_code);
void PushExtendedKey(std::uint8_t scan_code, std::uint64_t arrived_ms);
bool KeyWaiting();

// The picture to show, kScreenWidthPx x kScreenHeightPx pixels of 0xRRGGBB,
// and a count that moves whenever it changed.
void ComposeFrame(std::uint32_t* rgb);
std::uint64_t FrameGeneration();
bool ShowsGraphics();
// One cell of the text screen (text snapshots), 1-based.
ConsoleCell TextCell(int column, int row);
// The picture as it is now has been shown, at the device clock's time_ms.
void FramePresented(std::uint64_t time_ms);

// The operator closed the window, or a script ended: the program ends now
// with `exit_code`, through its normal exit path.
[[noreturn]] void RequestClose(int exit_code);
// The operator closed the window: the test is broken off (exit code 1), and
// what the subject under way gave so far is still recorded.
[[noreturn]] void WindowClosed();

}  // namespace host

}  // namespace veld
