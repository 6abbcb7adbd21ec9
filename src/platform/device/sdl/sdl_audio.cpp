// The speaker through SDL audio: the callback renders the shared square
// wave (speaker_wave.h) at the current frequency, with the bell mixed in.
#include <algorithm>
#include <atomic>
#include <dlfcn.h>

#include "platform/device/sdl/sdl_internal.h"
#include "platform/device/speaker_wave.h"

namespace veld {

namespace sdl_device {
namespace {

constexpr int kBufferFrames = 512;  // about 11 ms

struct Speaker {
  SDL_AudioDeviceID device = 0;
  std::atomic<int> target_hz{0};
  std::atomic<int> bell_requests{0};
  SpeakerWave wave;  // owned by the audio thread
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

void Fill(void*, Uint8* stream, int length_bytes) {
  Speaker& s = S();
  s.wave.Render(s.target_hz.load(std::memory_order_relaxed), s.bell_requests.load(std::memory_order_relaxed),
                reinterpret_cast<Sint16*>(stream), length_bytes / static_cast<int>(sizeof(Sint16)));
}

}  // namespace

void OpenSpeaker() {
  Speaker& s = S();
  if (s.device) return;
  MuteAlsaErrors();
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;  // no sound: run silently
  SDL_AudioSpec want{};
  want.freq = kSpeakerSampleRateHz;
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

void SpeakerFrequency(int hz) { S().target_hz.store(std::max(hz, 0)); }

void SpeakerBell() { S().bell_requests.fetch_add(1); }

}  // namespace sdl_device

}  // namespace veld
