// The platform operations a device calls on every present, and the heaviest
// drawing operation of the program.
#include <vector>

#include <benchmark/benchmark.h>

#include "platform/device/headless/headless.h"
#include "platform/pc/console.h"
#include "platform/pc/display.h"
#include "platform/pc/graphics.h"
#include "platform/pc/platform_state.h"

namespace veld {

namespace {

// Times composing a full frame into a caller-owned buffer of 32-bit pixels, in graphics and in
// text mode, and a pattern flood fill of a cleared screen. Each benchmark resets the platform,
// configures the headless device and enters graphics mode before its loop, in that order, so setup
// stays out of the timings.
void BM_ComposeGraphicsFrame(benchmark::State& state) {
  platform_reset();
  HeadlessConfigure({});
  gr_enter(kEgaDriver, kEgaHighMode, "");
  std::vector<std::uint32_t> rgb(kScreenWidthPx * kScreenHeightPx);
  for (auto _ : state) {
    ComposeFrame(rgb.data());
    // Counts the pixels as used, so the compiler cannot drop the composing as dead work.
    benchmark::DoNotOptimize(rgb.data());
  }
}
BENCHMARK(BM_ComposeGraphicsFrame)->Unit(benchmark::kMicrosecond);

void BM_ComposeTextFrame(benchmark::State& state) {
  platform_reset();
  HeadlessConfigure({});
  gr_enter(kEgaDriver, kEgaHighMode, "");
  gr_text_mode();
  // Filled once, before timing, so that every pass composes the same 24 lines.
  for (int row = 0; row < 24; ++row) con_write_line("The quick brown fox jumps over the lazy dog 0123456789");
  std::vector<std::uint32_t> rgb(kScreenWidthPx * kScreenHeightPx);
  for (auto _ : state) {
    ComposeFrame(rgb.data());
    benchmark::DoNotOptimize(rgb.data());
  }
}
BENCHMARK(BM_ComposeTextFrame)->Unit(benchmark::kMicrosecond);

void BM_WholeScreenPatternFill(benchmark::State& state) {
  platform_reset();
  HeadlessConfigure({});
  gr_enter(kEgaDriver, kEgaHighMode, "");
  const std::uint8_t pattern[8] = {0x57, 0x52, 0x52, 0x72, 0x52, 0x52, 0x52, 0x00};
  for (auto _ : state) {
    // Clearing is timed too, but without it each later pass would start on the pixels already
    // filled by the one before.
    gr_clear();
    gr_fill_pattern(pattern, 2);
    gr_flood_fill(320, 175, 14);
  }
}
BENCHMARK(BM_WholeScreenPatternFill)->Unit(benchmark::kMicrosecond);

}  // namespace

}  // namespace veld
