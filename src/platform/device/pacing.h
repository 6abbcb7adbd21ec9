#pragma once
// The waiting calls of a device with a window (PollInput, WaitForInput and
// Delay of device.h), shared by every such device. The screen is presented
// when it changed, at most once per display refresh and always before the
// program sleeps; sleeping waits for the window system's events, so a
// waiting program uses no CPU. Delays that follow one another keep one
// timeline, so a melody keeps its rhythm whatever the drawing costs.
#include <cstdint>
#include <limits>

namespace veld {

constexpr std::uint64_t kSleepForever = std::numeric_limits<std::uint64_t>::max();

// What the device does for the pacing.
struct PacingHooks {
  std::uint64_t (*now_us)();  // a steady clock
  // Handles every pending event (keys go to the program through host.h).
  void (*drain_events)();
  // Sleeps up to `us` (kSleepForever: no limit), waking early for an event,
  // then drains the events.
  void (*sleep_for_events)(std::uint64_t us);
  void (*present_frame)();  // shows the current picture
  std::uint64_t (*refresh_interval_us)();
};

class Pacer {
 public:
  explicit Pacer(PacingHooks hooks) : hooks_(hooks) {}

  // From Open on, a changed screen is presented; the first present comes at
  // the first wait.
  void Opened();
  void Closed() { open_ = false; }
  // The window was uncovered, resized or moved: present again.
  void RedrawNeeded() { need_redraw_ = true; }
  // The operator closed the window: the program ends at its next wait.
  void CloseRequested() { close_requested_ = true; }

  void PollInput();
  void WaitForInput(int timeout_ms);
  void Delay(int ms);

 private:
  void CheckClose() const;
  bool Changed() const;
  bool PresentAllowed(std::uint64_t now_us) const;
  void Present();
  void WaitUntil(std::uint64_t deadline_us, bool stop_on_key);

  PacingHooks hooks_;
  bool open_ = false;
  bool close_requested_ = false;
  bool need_redraw_ = false;
  std::uint64_t presented_generation_ = 0;
  std::uint64_t last_present_us_ = 0;
  std::uint64_t dirty_since_us_ = 0;  // 0: no unshown change noticed yet
  std::uint64_t last_delay_end_us_ = 0;
  int empty_polls_ = 0;
};

}  // namespace veld
