#pragma once
// The keyboard queue of PC key codes: a character code, or 0 followed by the
// scan code of an extended key.
#include <cstdint>

namespace veld {

// True when a key is waiting; the key stays waiting.
bool kbd_pressed();
// Waits for and takes one key; an extended key gives 0 and, at the next
// call, its scan code.
std::uint8_t kbd_read();
// Waits through the device until a key is waiting or timeout_ms passed
// (negative: no limit). True when a key is waiting.
bool kbd_wait(int timeout_ms);
// True when the last kbd_read gave 0 and the scan code is still waiting.
bool kbd_scan_code_pending();

// The device clock's time at which the key last taken by kbd_read arrived.
std::uint64_t kbd_last_arrival_ms();

// Device side: put keys into the queue, with the device clock's time at which
// each arrived (without one: now).
void kbd_push_char(std::uint8_t code);
void kbd_push_char(std::uint8_t code, std::uint64_t arrived_ms);
void kbd_push_extended(std::uint8_t scan_code);
void kbd_push_extended(std::uint8_t scan_code, std::uint64_t arrived_ms);
bool kbd_queue_empty();
void kbd_reset();

// Scan codes of the keys the program knows.
constexpr std::uint8_t kScanUp = 72, kScanDown = 80, kScanLeft = 75, kScanRight = 77, kScanHome = 71, kScanEnd = 79,
                       kScanPgUp = 73, kScanPgDn = 81, kScanIns = 82, kScanDel = 83, kScanF1 = 59, kScanF10 = 68,
                       kScanF11 = 133, kScanF12 = 134;
constexpr std::uint8_t kKeyEnter = 13, kKeyEsc = 27, kKeyBackspace = 8, kKeyTab = 9, kKeyDelete = 127;
// Ctrl+letter gives the letter's number: Ctrl-A 1 .. Ctrl-Z 26.
constexpr std::uint8_t kCtrlA = 1, kCtrlD = 4, kCtrlF = 6, kCtrlS = 19, kCtrlZ = 26;

}  // namespace veld
