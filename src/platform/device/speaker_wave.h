#pragma once
// The speaker's sound, for a device that plays samples: a square wave at the
// current frequency, with the console bell as a short beep of its own mixed
// in. The oscillator runs on through changes of frequency, so a change never
// jumps the wave; starts and stops ramp over a couple of milliseconds, and
// the edges are band-limited, so nothing clicks.
#include <cstdint>

namespace veld {

constexpr int kSpeakerSampleRateHz = 48000;
// The loudness of the tone and of the console bell (full scale 1), and the
// bell's beep.
constexpr double kSpeakerLevel = 0.22;
constexpr double kBellLevel = 0.18;
constexpr int kBellHz = 800;
constexpr int kBellDurationMs = 100;

struct SpeakerWave {
  // Fills `frames` mono 16-bit samples. `hz` is the speaker's frequency now
  // (0: silence); `bell_requests` counts every bell asked for so far, and
  // each new one (re)starts the beep.
  void Render(int hz, int bell_requests, std::int16_t* out, int frames);
  // Nothing sounds and nothing is ramping down.
  bool Silent() const { return tone_level_ == 0 && bell_frames_left_ == 0; }

 private:
  struct Oscillator {
    double phase = 0;  // 0..1
    double hz = 0;
    double Next();
  };
  Oscillator tone_;
  double tone_level_ = 0;
  Oscillator bell_;
  int bell_frames_left_ = 0;
  int bells_taken_ = 0;
};

}  // namespace veld
