// The speaker: a square wave at the current frequency, and the console bell
// as a short beep of its own mixed in. The oscillator runs on through changes
// of frequency, so a change never jumps the wave; starts and stops ramp over
// a couple of milliseconds, and the edges are band-limited, so nothing clicks.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <dlfcn.h>

#include "platform/device/sdl/sdl_internal.h"

namespace veld {

namespace sdl_device {
namespace {

constexpr int kSampleRateHz = 48000;
constexpr int kBufferFrames = 512;  // about 11 ms
constexpr double kSpeakerLevel = 0.22;
constexpr double kBellLevel = 0.18;
constexpr int kBellHz = 800;
constexpr int kBellFrames = kSampleRateHz / 10;                  // 100 ms
constexpr double kRampPerFrame = 1.0 / (0.002 * kSampleRateHz);  // 2 ms
// Above this the wave is not heard and cannot be drawn at 48 kHz.
constexpr int kHighestHz = 20000;

// A square wave with band-limited edges (polynomial step correction).
struct Oscillator {
  double phase = 0;  // 0..1
  double hz = 0;

  static double EdgeCorrection(double t, double dt) {
    if (t < dt) {
      t /= dt;
      return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
      t = (t - 1.0) / dt;
      return t * t + t + t + 1.0;
    }
    return 0.0;
  }

  double Next() {
    const double dt = hz / kSampleRateHz;
    double value = phase < 0.5 ? 1.0 : -1.0;
    value += EdgeCorrection(phase, dt);
    double half = phase + 0.5;
    if (half >= 1.0) half -= 1.0;
    value -= EdgeCorrection(half, dt);
    phase += dt;
    if (phase >= 1.0) phase -= 1.0;
    return value;
  }
};

struct Speaker {
  SDL_AudioDeviceID device = 0;
  std::atomic<int> target_hz{0};
  std::atomic<int> bell_requests{0};
  // Owned by the audio thread.
  Oscillator tone;
  double tone_level = 0;
  Oscillator bell;
  int bell_frames_left = 0;
  int bells_taken = 0;
};

Speaker& S() {
  static Speaker speaker;
  return speaker;
}

// ALSA prints its configuration errors on stderr when there is no sound
// card; without one the program is silent by design, so they are muted.
void QuietAlsaError(const char*, int, const char*, int, const char*, ...) {}

void MuteAlsaErrors() {
  void* alsa = dlopen("libasound.so.2", RTLD_LAZY | RTLD_LOCAL);
  if (!alsa) return;
  using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
  using SetHandler = int (*)(Handler);
  if (auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler"))) set(QuietAlsaError);
  // Left loaded: SDL opens the same library and keeps the handler.
}

double Ramp(double level, double target) {
  if (level < target) return std::min(target, level + kRampPerFrame);
  if (level > target) return std::max(target, level - kRampPerFrame);
  return level;
}

void Fill(void*, Uint8* stream, int length_bytes) {
  Speaker& s = S();
  auto* out = reinterpret_cast<Sint16*>(stream);
  const int frames = length_bytes / static_cast<int>(sizeof(Sint16));
  const int hz = s.target_hz.load(std::memory_order_relaxed);
  // While a stop ramps down, the last frequency goes on sounding.
  if (hz > 0) s.tone.hz = hz;
  const double tone_target = hz > 0 ? 1.0 : 0.0;
  const int requests = s.bell_requests.load(std::memory_order_relaxed);
  if (requests != s.bells_taken) {
    s.bells_taken = requests;
    if (s.bell_frames_left == 0) s.bell.phase = 0;
    s.bell_frames_left = kBellFrames;
  }
  for (int i = 0; i < frames; ++i) {
    double sample = 0;
    s.tone_level = Ramp(s.tone_level, tone_target);
    if (s.tone_level > 0) sample += kSpeakerLevel * s.tone_level * s.tone.Next();
    if (s.bell_frames_left > 0) {
      const int done = kBellFrames - s.bell_frames_left;
      const double edge = std::min({1.0, done * kRampPerFrame, s.bell_frames_left * kRampPerFrame});
      sample += kBellLevel * edge * s.bell.Next();
      --s.bell_frames_left;
    }
    out[i] = static_cast<Sint16>(std::lround(std::clamp(sample, -1.0, 1.0) * 32767.0));
  }
}

}  // namespace

void OpenSpeaker() {
  Speaker& s = S();
  if (s.device) return;
  MuteAlsaErrors();
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;  // no sound: run silently
  s.bell.hz = kBellHz;
  SDL_AudioSpec want{};
  want.freq = kSampleRateHz;
  want.format = AUDIO_S16SYS;
  want.channels = 1;
  want.samples = kBufferFrames;
  want.callback = Fill;
  SDL_AudioSpec have{};
  s.device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (!s.device) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return;
  }
  SDL_PauseAudioDevice(s.device, 0);
}

void CloseSpeaker() {
  Speaker& s = S();
  if (!s.device) return;
  SDL_CloseAudioDevice(s.device);
  s.device = 0;
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SpeakerFrequency(int hz) { S().target_hz.store(hz > kHighestHz ? 0 : std::max(hz, 0)); }

void SpeakerBell() { S().bell_requests.fetch_add(1); }

}  // namespace sdl_device

}  // namespace veld
