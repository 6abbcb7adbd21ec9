// The speaker's square wave that the SDL and the Windows device play.
#include "platform/device/speaker_wave.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include <gtest/gtest.h>

namespace veld {
namespace {

std::vector<std::int16_t> Render(SpeakerWave& wave, int hz, int bells, int frames) {
  std::vector<std::int16_t> out(static_cast<std::size_t>(frames));
  wave.Render(hz, bells, out.data(), frames);
  return out;
}

// Frequency from the sign changes, over whole half periods.
double FrequencyHz(const std::vector<std::int16_t>& samples) {
  int first = -1, last = -1, crossings = 0;
  for (std::size_t i = 1; i < samples.size(); ++i) {
    if ((samples[i - 1] < 0) != (samples[i] < 0)) {
      if (first < 0) first = static_cast<int>(i);
      last = static_cast<int>(i);
      ++crossings;
    }
  }
  if (crossings < 3) return 0;
  return (crossings - 1) * kSpeakerSampleRateHz / (2.0 * (last - first));
}

TEST(SpeakerWave, SoundsTheFrequencyAndFallsSilent) {
  for (int hz : {200, 440, 1550, 5000}) {
    SpeakerWave wave;
    Render(wave, hz, 0, 480);  // past the start's ramp
    EXPECT_NEAR(FrequencyHz(Render(wave, hz, 0, kSpeakerSampleRateHz / 2)), hz, hz * 0.01) << hz;
    EXPECT_FALSE(wave.Silent());
    Render(wave, 0, 0, 480);  // the stop's ramp
    EXPECT_TRUE(wave.Silent()) << hz;
    for (std::int16_t sample : Render(wave, 0, 0, 480)) ASSERT_EQ(sample, 0);
  }
}

TEST(SpeakerWave, StartsAndStopsRampInsteadOfClicking) {
  // Full level is 0.22 of the range; a start or a stop takes 2 ms (96
  // frames) to get there, so the first millisecond stays under half of it.
  constexpr int kFull = 7209, kMillisecond = kSpeakerSampleRateHz / 1000;
  const auto peak = [](const std::vector<std::int16_t>& samples, int from, int to) {
    int most = 0;
    for (int i = from; i < to; ++i) most = std::max(most, std::abs(static_cast<int>(samples[i])));
    return most;
  };
  SpeakerWave wave;
  const auto start = Render(wave, 440, 0, 10 * kMillisecond);
  EXPECT_LT(peak(start, 0, kMillisecond), kFull * 6 / 10);
  EXPECT_GT(peak(start, 5 * kMillisecond, 10 * kMillisecond), kFull * 9 / 10);
  // A change of frequency keeps the level and the wave's phase.
  const auto change = Render(wave, 660, 0, 10 * kMillisecond);
  EXPECT_GT(peak(change, 0, kMillisecond), kFull * 9 / 10);
  const auto stop = Render(wave, 0, 0, 10 * kMillisecond);
  EXPECT_LT(peak(stop, kMillisecond + 1, 2 * kMillisecond), kFull * 6 / 10);
  EXPECT_EQ(peak(stop, 3 * kMillisecond, 10 * kMillisecond), 0);
}

TEST(SpeakerWave, EachBellIsAShortBeepOfItsOwn) {
  SpeakerWave wave;
  const auto beep = Render(wave, 0, 1, kSpeakerSampleRateHz / 20);
  EXPECT_NEAR(FrequencyHz(beep), 800, 8);
  Render(wave, 0, 1, kSpeakerSampleRateHz / 10);  // the same request: no new beep
  EXPECT_TRUE(wave.Silent());
  Render(wave, 0, 2, 10);
  EXPECT_FALSE(wave.Silent());
}

TEST(SpeakerWave, InaudibleFrequenciesAreSilence) {
  SpeakerWave wave;
  for (std::int16_t sample : Render(wave, 25000, 0, 4800)) ASSERT_EQ(sample, 0);
}

}  // namespace
}  // namespace veld
