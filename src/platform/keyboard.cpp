/*
 * Queues key codes for readers, asking the device for input only when the queue is empty. An
 * extended key takes two entries, a 0 and then its scan code; after the 0 is read, the pending
 * flag tells the caller that the next read returns the scan code.
 */
#include "platform/keyboard.h"

#include <deque>

#include "platform/device/device.h"

namespace {
std::deque<std::uint8_t> g_queue;
bool g_scan_pending = false;
}  // namespace

void kbd_push_char(std::uint8_t code) { g_queue.push_back(code); }
void kbd_push_extended(std::uint8_t scan_code) {
  g_queue.push_back(0);
  g_queue.push_back(scan_code);
}
bool kbd_queue_empty() { return g_queue.empty(); }
void kbd_reset() {
  g_queue.clear();
  g_scan_pending = false;
}

bool kbd_pressed() {
  if (g_queue.empty()) device::PollInput();
  return !g_queue.empty();
}

bool kbd_wait(int timeout_ms) {
  if (g_queue.empty()) device::WaitForInput(timeout_ms);
  return !g_queue.empty();
}

// Loops because a wait may end with the queue still empty. A scan code that is itself 0 does not
// open a new pair, since the flag is still set when it is read.
std::uint8_t kbd_read() {
  while (g_queue.empty()) device::WaitForInput(-1);
  const std::uint8_t code = g_queue.front();
  g_queue.pop_front();
  // A 0 from the queue is always followed by its scan code.
  g_scan_pending = code == 0 && !g_scan_pending && !g_queue.empty();
  return code;
}

bool kbd_scan_code_pending() { return g_scan_pending; }
