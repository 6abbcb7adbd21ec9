// The SDL device: one window, the keyboard, the speaker, the clock.
//
// Every call that waits pumps SDL's events, so keys typed while the program
// is busy wait in the queue; the waiting itself is the shared pacing
// (pacing.h), which sleeps in SDL_WaitEventTimeout.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <pthread.h>
#include <string>
#include <thread>

#include "platform/device/clock_seed.h"
#include "platform/device/device.h"
#include "platform/device/host.h"
#include "platform/device/pacing.h"
#include "platform/device/sdl/sdl_internal.h"
#include "platform/pc/graphics.h"

namespace veld {

namespace {

using Clock = std::chrono::steady_clock;
const Clock::time_point start_time = Clock::now();

struct SdlState {
  bool open = false;
  bool swallow_text = false;
  int speaker_hz = 0;
  std::FILE* trace = nullptr;
  bool trace_checked = false;
};

SdlState& State() {
  static SdlState state;
  return state;
}

// SIGTERM, SIGINT and SIGHUP (a shutdown, Ctrl+C in a terminal, a closed
// session) end the program as closing the window does: at its next wait,
// never in the middle of writing a file. They are blocked in every thread
// and taken by one thread of their own, which posts the same quit event as
// the window's close button: that also wakes a wait without a time limit.
std::atomic<bool> close_signal{false};

void CatchCloseSignals() {
  static bool caught = false;
  if (caught) return;
  caught = true;
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  static sigset_t signals;
  sigemptyset(&signals);
  for (const int signal_number : {SIGTERM, SIGINT, SIGHUP}) sigaddset(&signals, signal_number);
  // Before SDL starts threads of its own, so that they inherit the mask.
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);
  std::thread([] {
    for (;;) {
      int received = 0;
      if (sigwait(&signals, &received) != 0) continue;
      close_signal = true;
      SDL_Event quit{};
      quit.type = SDL_QUIT;
      SDL_PushEvent(&quit);
    }
  }).detach();
}

Pacer& Pacing();

std::uint64_t NowUs() {
  return static_cast<std::uint64_t>(
      std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start_time).count());
}

// VELD_TRACE_PRESENT=file logs key arrivals and presents with the monotonic
// clock's microseconds, for measuring latency from outside.
void Trace(const char* what) {
  SdlState& s = State();
  if (!s.trace_checked) {
    s.trace_checked = true;
    const char* path = std::getenv("VELD_TRACE_PRESENT");
    if (path && *path) s.trace = std::fopen(path, "w");
  }
  if (!s.trace) return;
  const auto us = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now().time_since_epoch()).count();
  std::fprintf(s.trace, "%s %lld %llu %s\n", what, static_cast<long long>(us),
               static_cast<unsigned long long>(host::FrameGeneration()), host::ShowsGraphics() ? "graphics" : "text");
  std::fflush(s.trace);
}

// An event's time on the device's clock: SDL stamps it with its own ticks
// when it queues it, which may be a little before the program pumps it.
std::uint64_t ArrivalMs(std::uint32_t event_ticks) {
  const std::uint32_t age_ms = SDL_GetTicks() - event_ticks;
  const std::uint64_t now_ms = NowUs() / 1000u;
  return age_ms < now_ms ? now_ms - age_ms : 0;
}

void PushChar(std::uint8_t code, std::uint64_t arrived_ms) {
  host::PushKey(code, arrived_ms);
  Trace("key");
}

void PushExtended(std::uint8_t scan, std::uint64_t arrived_ms) {
  host::PushExtendedKey(scan, arrived_ms);
  Trace("key");
}

void HandleKeyDown(const SDL_KeyboardEvent& key) {
  SdlState& s = State();
  const sdl_device::KeyAction action = sdl_device::TranslateKeyDown(key.keysym);
  s.swallow_text = action.swallow_text;
  switch (action.kind) {
    case sdl_device::KeyAction::Kind::None: break;
    case sdl_device::KeyAction::Kind::Char: PushChar(action.code, ArrivalMs(key.timestamp)); break;
    case sdl_device::KeyAction::Kind::Extended: PushExtended(action.code, ArrivalMs(key.timestamp)); break;
    case sdl_device::KeyAction::Kind::ToggleFullscreen:
      if (!key.repeat) sdl_device::ToggleFullscreen();
      Pacing().RedrawNeeded();
      break;
    case sdl_device::KeyAction::Kind::SaveScreenshot:
      if (!key.repeat) sdl_device::SaveScreenshot();
      break;
  }
}

void HandleEvent(const SDL_Event& event) {
  SdlState& s = State();
  switch (event.type) {
    case SDL_QUIT: Pacing().CloseRequested(); break;
    case SDL_WINDOWEVENT:
      switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE: Pacing().CloseRequested(); break;
        case SDL_WINDOWEVENT_DISPLAY_CHANGED:
          sdl_device::ForgetRefreshRate();
          Pacing().RedrawNeeded();
          break;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SIZE_CHANGED: Pacing().RedrawNeeded(); break;
        default: break;
      }
      break;
    case SDL_RENDER_DEVICE_RESET:
      sdl_device::ResetTextures();
      Pacing().RedrawNeeded();
      break;
    case SDL_RENDER_TARGETS_RESET: Pacing().RedrawNeeded(); break;
    case SDL_KEYDOWN: HandleKeyDown(event.key); break;
    case SDL_KEYUP: s.swallow_text = false; break;
    case SDL_TEXTINPUT:
      // The key press before it was delivered already (Ctrl+letter, a keypad key).
      if (s.swallow_text) {
        s.swallow_text = false;
        break;
      }
      for (char c : sdl_device::TextToCp866(event.text.text)) {
        PushChar(static_cast<std::uint8_t>(c), ArrivalMs(event.text.timestamp));
      }
      break;
    default: break;
  }
}

void DrainEvents() {
  if (close_signal) Pacing().CloseRequested();
  if (!State().open) return;
  SDL_Event event;
  while (SDL_PollEvent(&event)) HandleEvent(event);
}

void PresentFrame() {
  sdl_device::PresentFrame();
  Trace("present");
}

// Sleeps up to `us`, waking early for an event.
void SleepForEvents(std::uint64_t us) {
  SDL_Event event;
  if (us == kSleepForever) {
    if (SDL_WaitEvent(&event)) HandleEvent(event);
  } else if (us >= 2000) {
    // Wake a little early; the rest is slept precisely below.
    if (SDL_WaitEventTimeout(&event, static_cast<int>((us - 1000) / 1000))) HandleEvent(event);
  } else {
    std::this_thread::sleep_for(std::chrono::microseconds(us));
  }
  DrainEvents();
}

Pacer& Pacing() {
  static Pacer pacer({NowUs, DrainEvents, SleepForEvents, PresentFrame, sdl_device::RefreshIntervalUs});
  return pacer;
}

}  // namespace

namespace device {

int Open() {
  SdlState& s = State();
  if (s.open) return kGrOk;
  // Without a display SDL would quietly pick its offscreen driver: that is
  // no screen, unless the user asked for a driver by name.
  const char* requested = std::getenv("SDL_VIDEODRIVER");
  const bool driver_requested = requested && *requested;
  CatchCloseSignals();
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "veldoransk: %s\n", SDL_GetError());
    return kGrNotDetected;
  }
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!driver_requested && driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0)) {
    std::fprintf(stderr, "veldoransk: no display (only the %s video driver)\n", driver);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return kGrNotDetected;
  }
  if (!sdl_device::CreateWindow()) {
    std::fprintf(stderr, "veldoransk: cannot open the window: %s\n", SDL_GetError());
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return kGrNotDetected;
  }
  SDL_StartTextInput();
  sdl_device::OpenSpeaker();
  sdl_device::SpeakerFrequency(s.speaker_hz);
  s.open = true;
  Pacing().Opened();
  return kGrOk;
}

void PollInput() { Pacing().PollInput(); }

void WaitForInput(int timeout_ms) { Pacing().WaitForInput(timeout_ms); }

void Delay(int ms) { Pacing().Delay(ms); }

std::uint64_t NowMs() { return NowUs() / 1000u; }

std::uint32_t TimeOfDaySeed() { return SeedFromSystemClock(); }

void SetSpeaker(int hz) {
  State().speaker_hz = hz;
  sdl_device::SpeakerFrequency(hz);
  DrainEvents();
}

void Bell() {
  sdl_device::SpeakerBell();
  DrainEvents();
}

void ReportFatal(std::string_view message_utf8) {
  if (!sdl_device::HasWindow()) return;
  sdl_device::SpeakerFrequency(0);
  const std::string message(message_utf8);
  SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "veldoransk", message.c_str(), sdl_device::Window());
}

void Finish(int) {
  SdlState& s = State();
  sdl_device::CloseSpeaker();
  if (s.open) {
    SDL_StopTextInput();
    sdl_device::DestroyWindow();
  }
  SDL_Quit();
  s.open = false;
  Pacing().Closed();
  if (s.trace) {
    std::fclose(s.trace);
    s.trace = nullptr;
  }
}

}  // namespace device

}  // namespace veld
