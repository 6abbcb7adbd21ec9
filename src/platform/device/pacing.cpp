#include "platform/device/pacing.h"

#include <algorithm>

#include "platform/device/host.h"

namespace veld {
namespace {

// A delay that starts this soon after the previous one ended continues its
// timeline.
constexpr std::uint64_t kDelayChainUs = 2000;
// Empty polls in a row beyond this sleep a little (waking for events), so a
// program that polls in a loop does not spin the CPU.
constexpr int kFreePolls = 1;
constexpr std::uint64_t kPollPauseUs = 1000;

}  // namespace

void Pacer::Opened() {
  open_ = true;
  need_redraw_ = true;
}

// A close request ends the program from inside the waiting call.
void Pacer::CheckClose() const {
  if (close_requested_) host::WindowClosed();
}

bool Pacer::Changed() const { return open_ && (need_redraw_ || host::FrameGeneration() != presented_generation_); }

bool Pacer::PresentAllowed(std::uint64_t now_us) const {
  return now_us >= last_present_us_ + hooks_.refresh_interval_us();
}

void Pacer::Present() {
  presented_generation_ = host::FrameGeneration();
  need_redraw_ = false;
  dirty_since_us_ = 0;
  hooks_.present_frame();
  last_present_us_ = hooks_.now_us();
  host::FramePresented(last_present_us_ / 1000u);
}

void Pacer::WaitUntil(std::uint64_t deadline_us, bool stop_on_key) {
  for (;;) {
    CheckClose();
    std::uint64_t now = hooks_.now_us();
    if (Changed() && PresentAllowed(now)) {
      Present();
      now = hooks_.now_us();
    }
    if (stop_on_key && host::KeyWaiting()) return;
    if (now >= deadline_us) return;
    std::uint64_t wake = deadline_us;
    if (Changed()) wake = std::min(wake, last_present_us_ + hooks_.refresh_interval_us());
    hooks_.sleep_for_events(wake == kSleepForever ? kSleepForever : wake - std::min(wake, now));
  }
}

void Pacer::PollInput() {
  hooks_.drain_events();
  CheckClose();
  if (host::KeyWaiting()) {
    empty_polls_ = 0;
    return;
  }
  const std::uint64_t now = hooks_.now_us();
  // A poll does not show a change at once: the program is usually about to
  // draw more before it waits. A change left unshown for a refresh is shown.
  if (Changed()) {
    if (dirty_since_us_ == 0) {
      dirty_since_us_ = now;
    } else if (now - dirty_since_us_ >= hooks_.refresh_interval_us() && PresentAllowed(now)) {
      Present();
    }
  }
  if (++empty_polls_ > kFreePolls) WaitUntil(hooks_.now_us() + kPollPauseUs, true);
}

void Pacer::WaitForInput(int timeout_ms) {
  empty_polls_ = 0;
  hooks_.drain_events();
  const std::uint64_t deadline =
      timeout_ms < 0 ? kSleepForever : hooks_.now_us() + static_cast<std::uint64_t>(timeout_ms) * 1000u;
  WaitUntil(deadline, true);
}

void Pacer::Delay(int ms) {
  empty_polls_ = 0;
  std::uint64_t start = hooks_.now_us();
  if (last_delay_end_us_ != 0 && start >= last_delay_end_us_ && start - last_delay_end_us_ < kDelayChainUs) {
    start = last_delay_end_us_;
  }
  const std::uint64_t end = start + static_cast<std::uint64_t>(ms > 0 ? ms : 0) * 1000u;
  hooks_.drain_events();
  WaitUntil(end, false);
  last_delay_end_us_ = end;
}

}  // namespace veld
