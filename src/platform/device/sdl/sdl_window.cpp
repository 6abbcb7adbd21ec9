// The window: the 640x350 picture shown at 4:3, pre-scaled by whole factors
// with square pixels kept sharp, then smoothed to the final size.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

#include "platform/device/host.h"
#include "platform/device/picture_scale.h"
#include "platform/device/png_io.h"
#include "platform/device/sdl/sdl_internal.h"

namespace veld {

namespace sdl_device {
namespace {

constexpr char kTitle[] = "veldoransk";

struct WindowState {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* picture = nullptr;    // 640x350, sampled nearest
  SDL_Texture* prescaled = nullptr;  // whole multiples of it, sampled smoothly
  int prescaled_w = 0, prescaled_h = 0;
  bool render_targets = false;
  std::uint64_t refresh_us = 0;
  std::vector<std::uint32_t> frame;
};

WindowState& W() {
  static WindowState state;
  return state;
}

// The largest multiple of 640x480 that fits the desktop with room for the
// window's frame; 640x480 on a small one.
void DefaultWindowSize(int& w, int& h) {
  w = 640;
  h = 480;
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return;
  for (int step = 6; step >= 2; --step) {  // 3x down to 1x in halves
    const int cw = 320 * step, ch = 240 * step;
    if (cw <= usable.w * 9 / 10 && ch <= usable.h * 9 / 10) {
      w = cw;
      h = ch;
      return;
    }
  }
}

void DropTextures() {
  WindowState& s = W();
  if (s.prescaled) SDL_DestroyTexture(s.prescaled);
  if (s.picture) SDL_DestroyTexture(s.picture);
  s.prescaled = nullptr;
  s.picture = nullptr;
  s.prescaled_w = s.prescaled_h = 0;
}

bool EnsurePictureTexture() {
  WindowState& s = W();
  if (s.picture) return true;
  s.picture = SDL_CreateTexture(s.renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, kScreenWidthPx,
                                kScreenHeightPx);
  if (!s.picture) return false;
  SDL_SetTextureScaleMode(s.picture, s.render_targets ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
  SDL_SetTextureBlendMode(s.picture, SDL_BLENDMODE_NONE);
  return true;
}

// The pre-scaled texture of the given size; null when the renderer cannot
// draw into textures (the picture is then smoothed straight from 640x350).
SDL_Texture* PrescaledTexture(int w, int h) {
  WindowState& s = W();
  if (!s.render_targets) return nullptr;
  if (s.prescaled && s.prescaled_w == w && s.prescaled_h == h) return s.prescaled;
  if (s.prescaled) SDL_DestroyTexture(s.prescaled);
  s.prescaled = SDL_CreateTexture(s.renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_TARGET, w, h);
  s.prescaled_w = s.prescaled ? w : 0;
  s.prescaled_h = s.prescaled ? h : 0;
  if (s.prescaled) {
    SDL_SetTextureScaleMode(s.prescaled, SDL_ScaleModeLinear);
    SDL_SetTextureBlendMode(s.prescaled, SDL_BLENDMODE_NONE);
  }
  return s.prescaled;
}

void UploadFrame() {
  WindowState& s = W();
  void* pixels = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(s.picture, nullptr, &pixels, &pitch) != 0) return;
  const int row_bytes = kScreenWidthPx * 4;
  if (pitch == row_bytes) {
    host::ComposeFrame(static_cast<std::uint32_t*>(pixels));
  } else {
    s.frame.resize(static_cast<std::size_t>(kScreenWidthPx) * kScreenHeightPx);
    host::ComposeFrame(s.frame.data());
    for (int y = 0; y < kScreenHeightPx; ++y) {
      std::memcpy(static_cast<char*>(pixels) + static_cast<std::ptrdiff_t>(y) * pitch,
                  s.frame.data() + static_cast<std::ptrdiff_t>(y) * kScreenWidthPx, row_bytes);
    }
  }
  SDL_UnlockTexture(s.picture);
}

}  // namespace

bool CreateWindow() {
  WindowState& s = W();
  if (s.window) return true;
  int w = 0, h = 0;
  DefaultWindowSize(w, h);
  s.window = SDL_CreateWindow(kTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                              SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!s.window) return false;
  SDL_SetWindowMinimumSize(s.window, 320, 240);
  // The picture is small and presents are rare, so SDL's software renderer
  // draws it quickly and keeps the program small, with no GPU driver loaded;
  // SDL_RENDER_DRIVER in the environment still chooses another. Presents are
  // paced by the device itself, so no vertical sync: a present never stalls
  // a delay.
  SDL_SetHintWithPriority(SDL_HINT_RENDER_DRIVER, "software", SDL_HINT_DEFAULT);
  // The window's own framebuffer, not one more renderer behind it.
  SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
  s.renderer = SDL_CreateRenderer(s.window, -1, 0);
  if (!s.renderer) s.renderer = SDL_CreateRenderer(s.window, -1, SDL_RENDERER_SOFTWARE);
  if (!s.renderer) {
    SDL_DestroyWindow(s.window);
    s.window = nullptr;
    return false;
  }
  SDL_RendererInfo info;
  s.render_targets = SDL_GetRendererInfo(s.renderer, &info) == 0 && (info.flags & SDL_RENDERER_TARGETTEXTURE);
  s.refresh_us = 0;
  if (!EnsurePictureTexture()) {
    DestroyWindow();
    return false;
  }
  SDL_SetRenderDrawColor(s.renderer, 0, 0, 0, 255);
  SDL_RenderClear(s.renderer);
  SDL_RenderPresent(s.renderer);
  return true;
}

void DestroyWindow() {
  WindowState& s = W();
  DropTextures();
  if (s.renderer) SDL_DestroyRenderer(s.renderer);
  if (s.window) SDL_DestroyWindow(s.window);
  s.renderer = nullptr;
  s.window = nullptr;
}

bool HasWindow() { return W().window != nullptr; }
SDL_Window* Window() { return W().window; }

void ResetTextures() { DropTextures(); }

void PresentFrame() {
  WindowState& s = W();
  if (!s.renderer || !EnsurePictureTexture()) return;
  UploadFrame();
  int dw = 0, dh = 0;
  if (SDL_GetRendererOutputSize(s.renderer, &dw, &dh) != 0) SDL_GetWindowSize(s.window, &dw, &dh);
  const PictureRect fit = FitPicture(dw, dh);
  const SDL_Rect dst{fit.x, fit.y, fit.w, fit.h};
  int kx = 1, ky = 1;
  PreScaleFactors(fit, kx, ky);
  SDL_Texture* source = s.picture;
  if (SDL_Texture* prescaled = PrescaledTexture(kScreenWidthPx * kx, kScreenHeightPx * ky)) {
    SDL_SetRenderTarget(s.renderer, prescaled);
    SDL_RenderCopy(s.renderer, s.picture, nullptr, nullptr);
    SDL_SetRenderTarget(s.renderer, nullptr);
    source = prescaled;
  }
  SDL_SetRenderDrawColor(s.renderer, 0, 0, 0, 255);
  SDL_RenderClear(s.renderer);
  SDL_RenderCopy(s.renderer, source, nullptr, &dst);
  SDL_RenderPresent(s.renderer);
}

void ToggleFullscreen() {
  WindowState& s = W();
  if (!s.window) return;
  const bool full = (SDL_GetWindowFlags(s.window) & SDL_WINDOW_FULLSCREEN) != 0;
  SDL_SetWindowFullscreen(s.window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  s.refresh_us = 0;
}

void ForgetRefreshRate() { W().refresh_us = 0; }

std::uint64_t RefreshIntervalUs() {
  WindowState& s = W();
  if (s.refresh_us) return s.refresh_us;
  int hz = 60;
  SDL_DisplayMode mode;
  const int display = s.window ? SDL_GetWindowDisplayIndex(s.window) : 0;
  if (SDL_GetCurrentDisplayMode(display < 0 ? 0 : display, &mode) == 0 && mode.refresh_rate > 0) {
    hz = mode.refresh_rate;
  }
  s.refresh_us = 1000000u / static_cast<std::uint64_t>(std::clamp(hz, 24, 500));
  return s.refresh_us;
}

void SaveScreenshot() {
  std::vector<std::uint32_t> rgb(static_cast<std::size_t>(kScreenWidthPx) * kScreenHeightPx);
  host::ComposeFrame(rgb.data());
  // The name is claimed with O_EXCL, so an existing file is never overwritten.
  for (int number = 1; number < 100000; ++number) {
    char name[32];
    std::snprintf(name, sizeof name, "screen%03d.png", number);
    const int fd = ::open(name, O_WRONLY | O_CREAT | O_EXCL, 0644);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      std::fprintf(stderr, "veldoransk: cannot write %s: %s\n", name, std::strerror(errno));
      return;
    }
    ::close(fd);
    if (!WritePngRgb(name, rgb.data(), kScreenWidthPx, kScreenHeightPx)) {
      std::fprintf(stderr, "veldoransk: cannot write %s\n", name);
      ::unlink(name);
    }
    return;
  }
}

}  // namespace sdl_device

}  // namespace veld
