// The window's picture: letterboxing, whole-factor enlargement and
// smoothing, checked on frames whose right result is plain.
#include "platform/device/picture_scale.h"

#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "platform/pc/display.h"

namespace veld {
namespace {

constexpr int kW = kScreenWidthPx, kH = kScreenHeightPx;

std::vector<std::uint32_t> Frame(std::uint32_t (*colour_at)(int x, int y)) {
  std::vector<std::uint32_t> frame(static_cast<std::size_t>(kW) * kH);
  for (int y = 0; y < kH; ++y) {
    for (int x = 0; x < kW; ++x) frame[static_cast<std::size_t>(y) * kW + x] = colour_at(x, y);
  }
  return frame;
}

TEST(PictureScale, TheLargestCentred4By3Rectangle) {
  struct Case {
    int client_w, client_h;
    PictureRect expected;
  } cases[] = {
      {640, 480, {0, 0, 640, 480}},
      {960, 720, {0, 0, 960, 720}},
      {900, 500, {117, 0, 666, 500}},
      {800, 800, {0, 100, 800, 600}},
      {1280, 1024, {0, 32, 1280, 960}},
      {1920, 1080, {240, 0, 1440, 1080}},
      {1, 1, {0, 0, 1, 1}},
      {0, 0, {0, 0, 1, 1}},
  };
  for (const Case& c : cases) {
    const PictureRect r = FitPicture(c.client_w, c.client_h);
    EXPECT_EQ(r.x, c.expected.x) << c.client_w << "x" << c.client_h;
    EXPECT_EQ(r.y, c.expected.y) << c.client_w << "x" << c.client_h;
    EXPECT_EQ(r.w, c.expected.w) << c.client_w << "x" << c.client_h;
    EXPECT_EQ(r.h, c.expected.h) << c.client_w << "x" << c.client_h;
  }
}

TEST(PictureScale, WholeFactorsNotAboveTheRectangle) {
  struct Case {
    int w, h, kx, ky;
  } cases[] = {{640, 480, 1, 1}, {960, 720, 1, 2}, {1280, 960, 2, 2}, {1440, 1080, 2, 3}, {320, 240, 1, 1}};
  for (const Case& c : cases) {
    int kx = 0, ky = 0;
    PreScaleFactors(PictureRect{0, 0, c.w, c.h}, kx, ky);
    EXPECT_EQ(kx, c.kx) << c.w << "x" << c.h;
    EXPECT_EQ(ky, c.ky) << c.w << "x" << c.h;
  }
}

TEST(PictureScale, BarsBlackAndAPlainFrameStaysPlain) {
  const auto frame = Frame([](int, int) -> std::uint32_t { return 0xFFFFFF; });
  std::vector<std::uint32_t> out;
  ScaleFrame(frame.data(), 900, 500, out);
  ASSERT_EQ(out.size(), 900u * 500u);
  for (int y = 0; y < 500; ++y) {
    for (int x = 0; x < 900; ++x) {
      const bool inside = x >= 117 && x < 117 + 666;
      ASSERT_EQ(out[static_cast<std::size_t>(y) * 900 + x], inside ? 0xFFFFFFu : 0u) << x << "," << y;
    }
  }
}

TEST(PictureScale, AnExactDoubleRepeatsEveryPixel) {
  // 1280x960: 1280 wide is exactly twice 640.
  const auto frame = Frame([](int x, int y) -> std::uint32_t { return (x + y) % 2 ? 0x0000AA : 0xFFFF55; });
  std::vector<std::uint32_t> out;
  ScaleFrame(frame.data(), 1280, 960, out);
  const PictureRect r = FitPicture(1280, 960);
  // Along a row the columns pair up exactly: x = 2i and 2i + 1 show pixel i.
  for (int y = 0; y < r.h; y += 37) {
    const std::uint32_t* row = out.data() + static_cast<std::size_t>(r.y + y) * 1280 + r.x;
    for (int x = 0; x < r.w; x += 2) ASSERT_EQ(row[x], row[x + 1]) << x << "," << y;
  }
}

TEST(PictureScale, AnEdgeIsSmoothedOverAboutOneEnlargedPixel) {
  // Top half black, bottom half white: in a 960x720 picture (enlarged to
  // 640x700 first) the rows change from black to white within two rows,
  // never going back, at the middle.
  const auto frame = Frame([](int, int y) -> std::uint32_t { return y < kH / 2 ? 0x000000 : 0xFFFFFF; });
  std::vector<std::uint32_t> out;
  ScaleFrame(frame.data(), 960, 720, out);
  int grey_rows = 0, last_red = 0;
  for (int y = 0; y < 720; ++y) {
    const int red = static_cast<int>(out[static_cast<std::size_t>(y) * 960 + 480] >> 16);
    EXPECT_GE(red, last_red) << "row " << y;
    last_red = red;
    if (red != 0 && red != 255) {
      ++grey_rows;
      EXPECT_NEAR(y, 360, 2);
    }
  }
  EXPECT_LE(grey_rows, 2);
  EXPECT_EQ(out[0], 0u);
  EXPECT_EQ(out.back(), 0xFFFFFFu);
}

}  // namespace
}  // namespace veld
