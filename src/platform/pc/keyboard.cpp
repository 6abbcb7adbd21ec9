/*
 * Keeps the queue between the device side, which pushes key codes with their arrival times, and
 * the program, which takes them one by one. The queue is part of the platform state, so a platform
 * reset empties it too. The device is asked for input only while the queue is empty.
 */
#include "platform/pc/keyboard.h"

#include "platform/device/device.h"
#include "platform/pc/platform_state.h"

namespace veld {

namespace {
std::deque<QueuedKey>& Queue() { return Platform().keyboard.queue; }
}  // namespace

void kbd_push_char(std::uint8_t code, std::uint64_t arrived_ms) { Queue().push_back({code, arrived_ms}); }
void kbd_push_char(std::uint8_t code) { kbd_push_char(code, device::NowMs()); }
void kbd_push_extended(std::uint8_t scan_code, std::uint64_t arrived_ms) {
  // The 0 must go in first; both entries carry the same time.
  Queue().push_back({0, arrived_ms});
  Queue().push_back({scan_code, arrived_ms});
}
void kbd_push_extended(std::uint8_t scan_code) { kbd_push_extended(scan_code, device::NowMs()); }
bool kbd_queue_empty() { return Queue().empty(); }
void kbd_reset() { Platform().keyboard = KeyboardState{}; }
std::uint64_t kbd_last_arrival_ms() { return Platform().keyboard.last_arrival_ms; }

bool kbd_pressed() {
  if (Queue().empty()) device::PollInput();
  return !Queue().empty();
}

bool kbd_wait(int timeout_ms) {
  if (Queue().empty()) device::WaitForInput(timeout_ms);
  return !Queue().empty();
}

std::uint8_t kbd_read() {
  while (Queue().empty()) device::WaitForInput(-1);
  const std::uint8_t code = Queue().front().code;
  Platform().keyboard.last_arrival_ms = Queue().front().arrived_ms;
  Queue().pop_front();
  // A 0 from the queue is always followed by its scan code.
  bool& scan_pending = Platform().keyboard.scan_pending;
  // A scan code read while the flag is set clears it, even if that code is itself 0.
  scan_pending = code == 0 && !scan_pending && !Queue().empty();
  return code;
}

bool kbd_scan_code_pending() { return Platform().keyboard.scan_pending; }

}  // namespace veld
