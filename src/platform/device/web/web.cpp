// The browser's device: the page's canvas, its key events, WebAudio for the
// speaker, performance.now() for the clock.
//
// The program runs on the page's one thread. Every wait unwinds it
// (ASYNCIFY) into a promise that a key event or a timer resolves, so a
// program that waits uses no CPU; the waiting calls are the shared pacing
// (pacing.h). The page itself (page.js) holds the canvas, the sound and
// the queue of key events; this file asks it through the Module object.
#include <cstdint>
#include <emscripten.h>
#include <string>
#include <vector>

#include "platform/device/clock_seed.h"
#include "platform/device/device.h"
#include "platform/device/host.h"
#include "platform/device/pacing.h"
#include "platform/device/speaker_wave.h"
#include "platform/device/web/web_keys.h"
#include "platform/pc/graphics.h"

namespace veld {

namespace {

EM_JS(double, veld_web_now_ms, (), { return performance.now(); });
EM_JS(int, veld_web_open_screen, (), { return Module.veldOpenScreen() ? 1 : 0; });
EM_ASYNC_JS(void, veld_web_sleep, (double ms), { await Module.veldSleep(ms); });
EM_JS(void, veld_web_present, (const std::uint8_t* rgba, int width, int height, int graphics),
      { Module.veldPresent(HEAPU8.subarray(rgba, rgba + width * height * 4), width, height, graphics != 0); });
// The next key event into the buffers: its modifier bits, or -1 when none waits.
EM_JS(int, veld_web_next_key, (char* key, int key_capacity, char* code, int code_capacity, double* time_ms), {
  const event = Module.veldNextKey();
  if (!event) return -1;
  stringToUTF8(event.key, key, key_capacity);
  stringToUTF8(event.code, code, code_capacity);
  HEAPF64[time_ms >> 3] = event.timeMs;
  return event.modifiers;
});
EM_JS(int, veld_web_close_requested, (), { return Module.veldCloseRequested ? 1 : 0; });
EM_JS(void, veld_web_speaker, (int hz, double level), { Module.veldSpeaker(hz, level); });
EM_JS(void, veld_web_bell, (int hz, int duration_ms, double level), { Module.veldBell(hz, duration_ms, level); });
EM_JS(void, veld_web_report_fatal, (const char* message), { Module.veldReportFatal(UTF8ToString(message)); });
EM_JS(void, veld_web_finish, (int exit_code), { Module.veldFinish(exit_code); });

constexpr std::uint64_t kRefreshIntervalUs = 16667;  // browsers draw at 60 Hz

struct WebState {
  bool open = false;
  int speaker_hz = 0;
  double start_ms = veld_web_now_ms();
  std::vector<std::uint32_t> frame = std::vector<std::uint32_t>(kScreenWidthPx * kScreenHeightPx);
  std::vector<std::uint8_t> rgba = std::vector<std::uint8_t>(kScreenWidthPx * kScreenHeightPx * 4);
};

WebState& State() {
  static WebState state;
  return state;
}

Pacer& Pacing();

std::uint64_t NowUs() {
  const double us = (veld_web_now_ms() - State().start_ms) * 1000.0;
  return us > 0 ? static_cast<std::uint64_t>(us) : 0;
}

// An event's time stamp (the page's clock) on the device's clock.
std::uint64_t ArrivalMs(double event_ms) {
  const double ms = event_ms - State().start_ms;
  const std::uint64_t now_ms = NowUs() / 1000u;
  if (ms <= 0) return 0;
  const auto arrived = static_cast<std::uint64_t>(ms);
  return arrived < now_ms ? arrived : now_ms;
}

void DrainEvents() {
  if (veld_web_close_requested()) Pacing().CloseRequested();
  char key[64];
  char code[64];
  double time_ms = 0;
  for (;;) {
    const int modifiers = veld_web_next_key(key, sizeof key, code, sizeof code, &time_ms);
    if (modifiers < 0) break;
    const web_device::WebKeyAction action = web_device::TranslateWebKey(key, code, static_cast<unsigned>(modifiers));
    switch (action.kind) {
      case web_device::WebKeyAction::Kind::None: break;
      case web_device::WebKeyAction::Kind::Char: host::PushKey(action.code, ArrivalMs(time_ms)); break;
      case web_device::WebKeyAction::Kind::Extended: host::PushExtendedKey(action.code, ArrivalMs(time_ms)); break;
    }
  }
}

void PresentFrame() {
  WebState& s = State();
  host::ComposeFrame(s.frame.data());
  std::uint8_t* out = s.rgba.data();
  for (const std::uint32_t rgb : s.frame) {
    *out++ = static_cast<std::uint8_t>(rgb >> 16);
    *out++ = static_cast<std::uint8_t>(rgb >> 8);
    *out++ = static_cast<std::uint8_t>(rgb);
    *out++ = 0xFF;
  }
  veld_web_present(s.rgba.data(), kScreenWidthPx, kScreenHeightPx, host::ShowsGraphics() ? 1 : 0);
}

// Sleeps up to `us`, waking early for a key or a close, then drains.
void SleepForEvents(std::uint64_t us) {
  veld_web_sleep(us == kSleepForever ? -1.0 : static_cast<double>(us) / 1000.0);
  DrainEvents();
}

std::uint64_t RefreshIntervalUs() { return kRefreshIntervalUs; }

Pacer& Pacing() {
  static Pacer pacer({NowUs, DrainEvents, SleepForEvents, PresentFrame, RefreshIntervalUs});
  return pacer;
}

}  // namespace

namespace device {

int Open() {
  WebState& s = State();
  if (s.open) return kGrOk;
  if (!veld_web_open_screen()) return kGrNotDetected;
  s.open = true;
  veld_web_speaker(s.speaker_hz, kSpeakerLevel);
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
  veld_web_speaker(hz, kSpeakerLevel);
  DrainEvents();
}

void Bell() {
  veld_web_bell(kBellHz, kBellDurationMs, kBellLevel);
  DrainEvents();
}

void ReportFatal(std::string_view message_utf8) {
  veld_web_speaker(0, kSpeakerLevel);
  veld_web_report_fatal(std::string(message_utf8).c_str());
}

void Finish(int exit_code) {
  WebState& s = State();
  veld_web_speaker(0, kSpeakerLevel);
  s.open = false;
  Pacing().Closed();
  veld_web_finish(exit_code);
}

}  // namespace device

}  // namespace veld
