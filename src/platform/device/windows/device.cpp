// The Windows device: one window painted through GDI, keys from its
// messages, the speaker through waveOut, the clock from the performance
// counter.
//
// Every call that waits pumps the window's messages, so keys typed while the
// program is busy wait in the queue; the waiting itself is the shared pacing
// (pacing.h), which sleeps in MsgWaitForMultipleObjectsEx.
#include "platform/device/device.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>

#include "platform/device/host.h"
#include "platform/device/pacing.h"
#include "platform/device/windows/windows_internal.h"
#include "platform/files/windows/utf16.h"
#include "platform/pc/cp866.h"
#include "platform/pc/graphics.h"
#include "platform/services/exit_code.h"

namespace veld {

namespace windows_device {
namespace {

// Melody notes are whole multiples of 140 ms and the sparkles step by a few
// milliseconds: the default 15.6 ms timer would smear both.
constexpr UINT kTimerResolutionMs = 1;

struct DeviceState {
  bool open = false;
  bool timer_resolution_set = false;
  int speaker_hz = 0;
  LARGE_INTEGER counter_start{};
  LARGE_INTEGER counter_hz{};
  std::FILE* trace = nullptr;
  bool trace_checked = false;
};

DeviceState& State() {
  static DeviceState state;
  return state;
}

std::uint64_t NowUs() {
  DeviceState& s = State();
  if (s.counter_hz.QuadPart == 0) {
    QueryPerformanceFrequency(&s.counter_hz);
    QueryPerformanceCounter(&s.counter_start);
  }
  LARGE_INTEGER now;
  QueryPerformanceCounter(&now);
  const auto ticks = static_cast<std::uint64_t>(now.QuadPart - s.counter_start.QuadPart);
  const auto hz = static_cast<std::uint64_t>(s.counter_hz.QuadPart);
  return ticks / hz * 1000000u + ticks % hz * 1000000u / hz;
}

// Microseconds since 1970 by the system clock.
std::uint64_t WallClockUs() {
  FILETIME now;
  GetSystemTimePreciseAsFileTime(&now);
  const std::uint64_t ticks = (static_cast<std::uint64_t>(now.dwHighDateTime) << 32) | now.dwLowDateTime;
  constexpr std::uint64_t kTicksFrom1601To1970 = 116444736000000000ull;
  return (ticks - kTicksFrom1601To1970) / 10u;
}

// The tick count's step on Windows (not on wine): about 15.6 ms.
constexpr DWORD kTickStepMs = 16;

// A message's time on the device's clock: Windows stamps it with its tick
// count when it queues it, which may be a little before the program pumps it.
// An age within one tick step is no age the ticks can tell: a key that comes
// while the program waits is pumped at once, so it arrived now.
std::uint64_t ArrivalMs(DWORD message_ticks) {
  DWORD age_ms = GetTickCount() - message_ticks;
  if (age_ms <= kTickStepMs) age_ms = 0;
  const std::uint64_t now_ms = NowUs() / 1000u;
  return age_ms < now_ms ? now_ms - age_ms : 0;
}

void PushChar(std::uint8_t code, DWORD message_ticks) {
  host::PushKey(code, ArrivalMs(message_ticks));
  Trace("key");
}

void PushExtended(std::uint8_t scan, DWORD message_ticks) {
  host::PushExtendedKey(scan, ArrivalMs(message_ticks));
  Trace("key");
}

// True when the press is dealt with here; otherwise it goes on to
// TranslateMessage (its character) and the window.
bool HandleKeyDown(const MSG& message) {
  const bool repeat = (message.lParam & (1 << 30)) != 0;
  const KeyAction action = TranslateKeyDown(message.wParam, CurrentModifiers());
  switch (action.kind) {
    case KeyAction::Kind::Translate:
    case KeyAction::Kind::System: return false;
    case KeyAction::Kind::Swallow: return true;
    case KeyAction::Kind::Char: PushChar(action.code, message.time); return true;
    case KeyAction::Kind::Extended: PushExtended(action.code, message.time); return true;
    case KeyAction::Kind::ToggleFullscreen:
      if (!repeat) ToggleFullscreen();
      return true;
  }
  return false;
}

void DrainMessages() {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    switch (message.message) {
      case WM_QUIT: OnCloseRequest(); continue;
      case WM_KEYDOWN:
      case WM_SYSKEYDOWN:
        if (HandleKeyDown(message)) continue;
        break;
      case WM_KEYUP:
      case WM_SYSKEYUP:
        if (message.wParam == VK_SNAPSHOT) {
          SaveScreenshot();
          continue;
        }
        break;
      default: break;
    }
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

// Sleeps up to `us`, waking early for a message.
void SleepForMessages(std::uint64_t us) {
  DWORD timeout_ms = INFINITE;
  if (us != kSleepForever) {
    // Rounded up: a delay may end a little late, never early; the delay
    // chain keeps a melody's rhythm.
    const std::uint64_t ms = (us + 999) / 1000;
    timeout_ms = static_cast<DWORD>(std::min<std::uint64_t>(ms, INFINITE - 1));
  }
  MsgWaitForMultipleObjectsEx(0, nullptr, timeout_ms, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
  DrainMessages();
}

Pacer& Pacing() {
  static Pacer pacer({NowUs, DrainMessages, SleepForMessages, PresentFrame, RefreshIntervalUs});
  return pacer;
}

}  // namespace

void OnCharacter(std::uint8_t code) { PushChar(code, static_cast<DWORD>(GetMessageTime())); }
void OnCloseRequest() { Pacing().CloseRequested(); }
void OnRedrawNeeded() { Pacing().RedrawNeeded(); }

// VELD_TRACE_PRESENT=file logs key arrivals and presents with the system
// clock's microseconds since 1970, for measuring latency from outside.
void Trace(const char* what, const char* extra) {
  DeviceState& s = State();
  if (!s.trace_checked) {
    s.trace_checked = true;
    const wchar_t* path = _wgetenv(L"VELD_TRACE_PRESENT");
    if (path && *path) s.trace = _wfopen(path, L"wb");
  }
  if (!s.trace) return;
  std::fprintf(s.trace, "%s %llu %llu %s%s%s\n", what, static_cast<unsigned long long>(WallClockUs()),
               static_cast<unsigned long long>(host::FrameGeneration()), host::ShowsGraphics() ? "graphics" : "text",
               extra ? " " : "", extra ? extra : "");
  std::fflush(s.trace);
}

}  // namespace windows_device

namespace device {

using namespace windows_device;

int Open() {
  DeviceState& s = State();
  if (s.open) return kGrOk;
  NowUs();
  if (timeBeginPeriod(kTimerResolutionMs) == TIMERR_NOERROR) s.timer_resolution_set = true;
  if (!CreateMainWindow()) {
    const DWORD error = GetLastError();
    std::fprintf(stderr, "veldoransk: cannot open the window (error %lu)\n", static_cast<unsigned long>(error));
    // The program writes the graphics error to a console, which a window
    // program started from the desktop does not have.
    const std::string message = "Ошибка графики :" + Utf8FromCp866(gr_error_text(kGrNotDetected));
    MessageBoxW(nullptr, Utf16FromUtf8(message).c_str(), L"veldoransk", MB_OK | MB_ICONERROR | MB_SETFOREGROUND);
    return kGrNotDetected;
  }
  OpenSpeaker();
  SpeakerFrequency(s.speaker_hz);
  s.open = true;
  Pacing().Opened();
  DrainMessages();
  return kGrOk;
}

void PollInput() { Pacing().PollInput(); }

void WaitForInput(int timeout_ms) { Pacing().WaitForInput(timeout_ms); }

void Delay(int ms) { Pacing().Delay(ms); }

std::uint64_t NowMs() { return NowUs() / 1000u; }

std::uint32_t TimeOfDaySeed() {
  const std::uint64_t mixed = WallClockUs() * 0x9E3779B97F4A7C15ull;
  return static_cast<std::uint32_t>(mixed >> 32);
}

void SetSpeaker(int hz) {
  State().speaker_hz = hz;
  SpeakerFrequency(hz);
  DrainMessages();
}

void Bell() {
  SpeakerBell();
  DrainMessages();
}

void ReportFatal(std::string_view message_utf8) {
  // A window program has no console: the box is what the operator sees.
  SpeakerFrequency(0);
  const std::wstring message = Utf16FromUtf8(message_utf8);
  MessageBoxW(MainWindow(), message.c_str(), L"veldoransk", MB_OK | MB_ICONERROR | MB_SETFOREGROUND);
}

void Finish(int) {
  DeviceState& s = State();
  CloseSpeaker();
  DestroyMainWindow();
  if (s.timer_resolution_set) timeEndPeriod(kTimerResolutionMs);
  s.timer_resolution_set = false;
  s.open = false;
  Pacing().Closed();
  if (s.trace) {
    std::fclose(s.trace);
    s.trace = nullptr;
  }
}

}  // namespace device

}  // namespace veld
