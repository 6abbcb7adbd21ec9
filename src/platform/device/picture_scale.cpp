#include "platform/device/picture_scale.h"

#include <algorithm>

#include "platform/pc/display.h"

namespace veld {

namespace {

constexpr int kAspectW = 4, kAspectH = 3;
constexpr int kWeightOne = 256;

// One destination column (or row) of the smoothing: the two source pixels it
// lies between and the weight of the second, 0..256.
struct Tap {
  int first = 0, second = 0, weight = 0;
};

// Samples at pixel centres, as a texture is sampled: the enlarged picture of
// `enlarged` pixels (source pixels repeated `factor` times) spread over
// `size` destination pixels.
std::vector<Tap> Taps(int size, int enlarged, int factor) {
  std::vector<Tap> taps(static_cast<std::size_t>(size));
  for (int i = 0; i < size; ++i) {
    // In 1/256 of an enlarged pixel: (i + 0.5) * enlarged / size - 0.5.
    const long long pos = (static_cast<long long>(2 * i + 1) * enlarged * kWeightOne) / (2LL * size) - kWeightOne / 2;
    const long long clamped = std::clamp<long long>(pos, 0, static_cast<long long>(enlarged - 1) * kWeightOne);
    const int whole = static_cast<int>(clamped / kWeightOne);
    const int next = std::min(whole + 1, enlarged - 1);
    taps[static_cast<std::size_t>(i)] = {whole / factor, next / factor, static_cast<int>(clamped % kWeightOne)};
  }
  return taps;
}

// a + (b - a) * weight / 256, per channel of 0xRRGGBB.
std::uint32_t Mix(std::uint32_t a, std::uint32_t b, int weight) {
  if (weight == 0 || a == b) return a;
  const auto w = static_cast<std::uint32_t>(weight);
  const std::uint32_t inv = kWeightOne - w;
  const std::uint32_t red_blue = (((a & 0xFF00FF) * inv + (b & 0xFF00FF) * w + 0x800080) >> 8) & 0xFF00FF;
  const std::uint32_t green = (((a & 0x00FF00) * inv + (b & 0x00FF00) * w + 0x008000) >> 8) & 0x00FF00;
  return red_blue | green;
}

}  // namespace

PictureRect FitPicture(int client_w, int client_h) {
  const int cw = std::max(client_w, 1), ch = std::max(client_h, 1);
  PictureRect rect{0, 0, cw, ch};
  if (static_cast<long long>(cw) * kAspectH > static_cast<long long>(ch) * kAspectW) {
    rect.w = std::max(1, ch * kAspectW / kAspectH);
  } else {
    rect.h = std::max(1, cw * kAspectH / kAspectW);
  }
  rect.x = (cw - rect.w) / 2;
  rect.y = (ch - rect.h) / 2;
  return rect;
}

void PreScaleFactors(const PictureRect& picture, int& factor_x, int& factor_y) {
  factor_x = std::max(1, picture.w / kScreenWidthPx);
  factor_y = std::max(1, picture.h / kScreenHeightPx);
}

void ScaleFrame(const std::uint32_t* frame, int client_w, int client_h, std::vector<std::uint32_t>& out) {
  const int cw = std::max(client_w, 1), ch = std::max(client_h, 1);
  out.assign(static_cast<std::size_t>(cw) * static_cast<std::size_t>(ch), 0);
  const PictureRect rect = FitPicture(cw, ch);
  int kx = 1, ky = 1;
  PreScaleFactors(rect, kx, ky);
  const std::vector<Tap> columns = Taps(rect.w, kScreenWidthPx * kx, kx);
  const std::vector<Tap> rows = Taps(rect.h, kScreenHeightPx * ky, ky);

  // Each source row smoothed across once, then rows mixed down.
  std::vector<std::uint32_t> across(static_cast<std::size_t>(kScreenHeightPx) * static_cast<std::size_t>(rect.w));
  for (int y = 0; y < kScreenHeightPx; ++y) {
    const std::uint32_t* source = frame + static_cast<std::size_t>(y) * kScreenWidthPx;
    std::uint32_t* row = across.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(rect.w);
    for (int x = 0; x < rect.w; ++x) {
      const Tap& tap = columns[static_cast<std::size_t>(x)];
      row[x] = Mix(source[tap.first], source[tap.second], tap.weight);
    }
  }
  for (int y = 0; y < rect.h; ++y) {
    const Tap& tap = rows[static_cast<std::size_t>(y)];
    const std::uint32_t* upper = across.data() + static_cast<std::size_t>(tap.first) * static_cast<std::size_t>(rect.w);
    const std::uint32_t* lower =
        across.data() + static_cast<std::size_t>(tap.second) * static_cast<std::size_t>(rect.w);
    std::uint32_t* target = out.data() + static_cast<std::size_t>(rect.y + y) * static_cast<std::size_t>(cw) +
                            static_cast<std::size_t>(rect.x);
    for (int x = 0; x < rect.w; ++x) target[x] = Mix(upper[x], lower[x], tap.weight);
  }
}

}  // namespace veld
