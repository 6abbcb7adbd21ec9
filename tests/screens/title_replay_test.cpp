// The title as the whole program plays it, through veldoransk-replay.
#include <sstream>

#include <gtest/gtest.h>

#include "platform/device/png_io.h"
#include "support/replay_harness.h"

namespace veld {

namespace {

// Yellow pixels in the band where the title letters stand.
int YellowInTitleBand(const std::filesystem::path& png) {
  PngImage image;
  std::string error;
  EXPECT_TRUE(ReadPngRgb(png.string(), image, &error)) << png << ": " << error;
  int count = 0;
  for (int y = 15; y < 200 && y < image.height_px; ++y)
    for (int x = 0; x < image.width_px; ++x)
      count += image.rgb[static_cast<std::size_t>(y) * image.width_px + x] == 0xFFFF55;
  return count;
}

TEST(TitleReplay, TonesInOrderAndALetterAfterNotesNineAndEighteen) {
  TempDir dir;
  WriteFixtureDataSet(dir.path());
  std::string melody;
  for (int i = 0; i < 20; ++i) melody += std::to_string(200 + 10 * i) + " 1\r\n";
  melody.resize(melody.size() - 2);  // no line end after the last pair: 20 notes
  WriteFile(dir / "veldmus.dat", melody);

  // Note 9 ends at 9 x 140 = 1260 ms, note 18 at 2520 ms. The first Esc,
  // pressed during the melody, ends the title; the second leaves the
  // continue box.
  const ReplayResult result = RunReplay(dir.path(),
                                        "wait 1259\nsnap s1.png\nwait 2\nsnap s2.png\n"
                                        "wait 1258\nsnap s3.png\nwait 2\nsnap s4.png\n"
                                        "key Esc\nkey Esc\n",
                                        {"--tones", "tones.txt"});
  ASSERT_EQ(result.exit_code, 0) << result.stderr_text;

  std::ostringstream expected;
  for (int i = 0; i < 20; ++i) expected << i * 140 << ' ' << 200 + 10 * i << '\n';
  expected << "2800 0\n";
  // Subtitle and credits 1000 ms each, three block moves of 1010 ms, then
  // exactly one sparkle pair: two clicks 440 ms apart.
  expected << "7830 1550\n7870 0\n8270 1550\n8310 0\n";
  EXPECT_EQ(ReadFile(dir / "tones.txt"), expected.str());

  const int before_first = YellowInTitleBand(dir / "s1.png");
  const int after_first = YellowInTitleBand(dir / "s2.png");
  const int before_second = YellowInTitleBand(dir / "s3.png");
  const int after_second = YellowInTitleBand(dir / "s4.png");
  EXPECT_GT(after_first, before_first + 100);
  EXPECT_EQ(before_second, after_first);
  EXPECT_GT(after_second, before_second + 100);
}

}  // namespace

}  // namespace veld
