#include "platform/device/speaker_wave.h"

#include <algorithm>
#include <cmath>

namespace veld {
namespace {

constexpr int kBellFrames = kSpeakerSampleRateHz / 1000 * kBellDurationMs;
constexpr double kRampPerFrame = 1.0 / (0.002 * kSpeakerSampleRateHz);  // 2 ms
// Above this the wave is not heard and cannot be drawn at 48 kHz.
constexpr int kHighestHz = 20000;

// Polynomial correction of a step at t for a phase increment dt.
double EdgeCorrection(double t, double dt) {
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

double Ramp(double level, double target) {
  if (level < target) return std::min(target, level + kRampPerFrame);
  if (level > target) return std::max(target, level - kRampPerFrame);
  return level;
}

}  // namespace

double SpeakerWave::Oscillator::Next() {
  const double dt = hz / kSpeakerSampleRateHz;
  double value = phase < 0.5 ? 1.0 : -1.0;
  value += EdgeCorrection(phase, dt);
  double half = phase + 0.5;
  if (half >= 1.0) half -= 1.0;
  value -= EdgeCorrection(half, dt);
  phase += dt;
  if (phase >= 1.0) phase -= 1.0;
  return value;
}

void SpeakerWave::Render(int hz, int bell_requests, std::int16_t* out, int frames) {
  if (hz > kHighestHz) hz = 0;
  // While a stop ramps down, the last frequency goes on sounding.
  if (hz > 0) tone_.hz = hz;
  const double tone_target = hz > 0 ? 1.0 : 0.0;
  if (bell_requests != bells_taken_) {
    bells_taken_ = bell_requests;
    if (bell_frames_left_ == 0) bell_.phase = 0;
    bell_.hz = kBellHz;
    bell_frames_left_ = kBellFrames;
  }
  for (int i = 0; i < frames; ++i) {
    double sample = 0;
    tone_level_ = Ramp(tone_level_, tone_target);
    if (tone_level_ > 0) sample += kSpeakerLevel * tone_level_ * tone_.Next();
    if (bell_frames_left_ > 0) {
      const int done = kBellFrames - bell_frames_left_;
      const double edge = std::min({1.0, done * kRampPerFrame, bell_frames_left_ * kRampPerFrame});
      sample += kBellLevel * edge * bell_.Next();
      --bell_frames_left_;
    }
    out[i] = static_cast<std::int16_t>(std::lround(std::clamp(sample, -1.0, 1.0) * 32767.0));
  }
}

}  // namespace veld
