// The window: the 640x350 picture shown at 4:3, enlarged by whole factors
// with square pixels kept sharp, then smoothed to the final size, painted
// through GDI. All painting happens in WM_PAINT, so a window being resized
// or uncovered is painted too while Windows runs its own message loop.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/device/host.h"
#include "platform/device/picture_scale.h"
#include "platform/device/windows/png_encode.h"
#include "platform/device/windows/windows_internal.h"

namespace veld {

namespace windows_device {
namespace {

constexpr wchar_t kClassName[] = L"veldoransk";
constexpr wchar_t kTitle[] = L"veldoransk";
constexpr int kMinClientW = 320, kMinClientH = 240;

struct WindowState {
  HWND window = nullptr;
  bool class_registered = false;
  std::vector<std::uint32_t> frame;   // 640x350
  std::vector<std::uint32_t> scaled;  // the client area
  // What `scaled` shows, so that an uncovered window is painted again
  // without composing anew.
  std::uint64_t scaled_generation = 0;
  int scaled_w = 0, scaled_h = 0;
  bool fullscreen = false;
  WINDOWPLACEMENT placement_before_fullscreen{};
  std::uint64_t refresh_us = 0;
};

WindowState& W() {
  static WindowState state;
  return state;
}

// The largest multiple of 640x480 that fits the work area with room for the
// window's frame; 640x480 on a small one.
void DefaultClientSize(int& w, int& h) {
  w = 640;
  h = 480;
  RECT work{};
  if (!SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0)) return;
  const int usable_w = work.right - work.left, usable_h = work.bottom - work.top;
  for (int step = 6; step >= 2; --step) {  // 3x down to 1x in halves
    const int cw = 320 * step, ch = 240 * step;
    if (cw <= usable_w * 9 / 10 && ch <= usable_h * 9 / 10) {
      w = cw;
      h = ch;
      return;
    }
  }
}

void Paint(HDC dc) {
  WindowState& s = W();
  RECT client{};
  GetClientRect(s.window, &client);
  const int w = std::max<int>(1, client.right - client.left);
  const int h = std::max<int>(1, client.bottom - client.top);
  const std::uint64_t generation = host::FrameGeneration();
  if (generation != s.scaled_generation || w != s.scaled_w || h != s.scaled_h) {
    s.frame.resize(static_cast<std::size_t>(kScreenWidthPx) * kScreenHeightPx);
    host::ComposeFrame(s.frame.data());
    ScaleFrame(s.frame.data(), w, h, s.scaled);
    s.scaled_generation = generation;
    s.scaled_w = w;
    s.scaled_h = h;
  }
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = w;
  info.bmiHeader.biHeight = -h;  // top row first
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;  // 0x00RRGGBB words are BGRX bytes
  info.bmiHeader.biCompression = BI_RGB;
  SetDIBitsToDevice(dc, 0, 0, static_cast<DWORD>(w), static_cast<DWORD>(h), 0, 0, 0, static_cast<UINT>(h),
                    s.scaled.data(), &info, DIB_RGB_COLORS);
  GdiFlush();
  // Where the client area lies in the window, frame included: a screenshot
  // of the window can be cut to the picture.
  POINT origin{0, 0};
  RECT outer{};
  ClientToScreen(s.window, &origin);
  GetWindowRect(s.window, &outer);
  char where[64];
  std::snprintf(where, sizeof where, "%ldx%ld+%ld+%ld", static_cast<long>(w), static_cast<long>(h),
                static_cast<long>(origin.x - outer.left), static_cast<long>(origin.y - outer.top));
  Trace("present", where);
}

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT paint;
      HDC dc = BeginPaint(window, &paint);
      if (W().window == window) Paint(dc);
      EndPaint(window, &paint);
      return 0;
    }
    case WM_ERASEBKGND: return 1;  // the paint covers the whole client area
    case WM_SIZE: OnRedrawNeeded(); return 0;
    case WM_DISPLAYCHANGE:
    case WM_DPICHANGED:
      W().refresh_us = 0;
      if (message == WM_DPICHANGED) {
        // Keep the size Windows suggests for the new monitor.
        const RECT* suggested = reinterpret_cast<const RECT*>(lparam);
        SetWindowPos(window, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                     suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
      }
      OnRedrawNeeded();
      return 0;
    case WM_GETMINMAXINFO: {
      RECT frame{0, 0, kMinClientW, kMinClientH};
      AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongPtrW(window, GWL_STYLE)), FALSE, 0);
      auto* info = reinterpret_cast<MINMAXINFO*>(lparam);
      info->ptMinTrackSize.x = frame.right - frame.left;
      info->ptMinTrackSize.y = frame.bottom - frame.top;
      return 0;
    }
    case WM_CHAR:
      if (const std::uint8_t code = Cp866FromCharMessage(wparam)) OnCharacter(code);
      return 0;
    case WM_SYSCHAR: return 0;  // Alt+letter would look for a menu and beep
    case WM_SYSCOMMAND:
      // F10 and Alt alone would enter the (absent) menu and hold the keys.
      if ((wparam & 0xFFF0) == SC_KEYMENU) return 0;
      break;
    case WM_CLOSE: OnCloseRequest(); return 0;  // the program ends from its waiting call
    case WM_QUERYENDSESSION:
      // A shutdown or a log-off ends the program as closing the window does:
      // at its next wait, never in the middle of writing a file, with what
      // the subject gave recorded. Windows waits for that, then goes on.
      ShutdownBlockReasonCreate(window, L"veldoransk записывает результаты испытуемого");
      OnCloseRequest();
      return FALSE;
    default: break;
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

}  // namespace

bool CreateMainWindow() {
  WindowState& s = W();
  if (s.window) return true;
  HINSTANCE instance = GetModuleHandleW(nullptr);
  if (!s.class_registered) {
    WNDCLASSEXW window_class{};
    window_class.cbSize = sizeof window_class;
    window_class.style = CS_HREDRAW | CS_VREDRAW;
    window_class.lpfnWndProc = WindowProc;
    window_class.hInstance = instance;
    window_class.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(1));
    if (!window_class.hIcon) window_class.hIcon = LoadIconW(nullptr, reinterpret_cast<LPCWSTR>(IDI_APPLICATION));
    window_class.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    window_class.lpszClassName = kClassName;
    if (!RegisterClassExW(&window_class)) return false;
    s.class_registered = true;
  }
  int w = 0, h = 0;
  DefaultClientSize(w, h);
  const DWORD style = WS_OVERLAPPEDWINDOW;
  RECT frame{0, 0, w, h};
  AdjustWindowRectEx(&frame, style, FALSE, 0);
  const int frame_w = frame.right - frame.left, frame_h = frame.bottom - frame.top;
  RECT work{};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  const int x = static_cast<int>(work.left) + std::max(0, static_cast<int>(work.right - work.left - frame_w) / 2);
  const int y = static_cast<int>(work.top) + std::max(0, static_cast<int>(work.bottom - work.top - frame_h) / 2);
  s.window = CreateWindowExW(0, kClassName, kTitle, style, x, y, frame_w, frame_h, nullptr, nullptr, instance, nullptr);
  if (!s.window) return false;
  s.refresh_us = 0;
  s.fullscreen = false;
  ShowWindow(s.window, SW_SHOWNORMAL);
  SetForegroundWindow(s.window);
  return true;
}

void DestroyMainWindow() {
  WindowState& s = W();
  if (s.window) DestroyWindow(s.window);
  s.window = nullptr;
}

HWND MainWindow() { return W().window; }

void PresentFrame() {
  WindowState& s = W();
  if (!s.window) return;
  RedrawWindow(s.window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
}

void ToggleFullscreen() {
  WindowState& s = W();
  if (!s.window) return;
  const LONG_PTR style = GetWindowLongPtrW(s.window, GWL_STYLE);
  if (!s.fullscreen) {
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    s.placement_before_fullscreen.length = sizeof s.placement_before_fullscreen;
    if (!GetWindowPlacement(s.window, &s.placement_before_fullscreen) ||
        !GetMonitorInfoW(MonitorFromWindow(s.window, MONITOR_DEFAULTTONEAREST), &monitor)) {
      return;
    }
    // The whole monitor the window is on, without a frame.
    SetWindowLongPtrW(s.window, GWL_STYLE, (style & ~static_cast<LONG_PTR>(WS_OVERLAPPEDWINDOW)) | WS_POPUP);
    const RECT& r = monitor.rcMonitor;
    SetWindowPos(s.window, HWND_TOP, r.left, r.top, r.right - r.left, r.bottom - r.top,
                 SWP_NOOWNERZORDER | SWP_FRAMECHANGED | SWP_SHOWWINDOW);
    s.fullscreen = true;
  } else {
    SetWindowLongPtrW(s.window, GWL_STYLE, (style & ~static_cast<LONG_PTR>(WS_POPUP)) | WS_OVERLAPPEDWINDOW);
    SetWindowPlacement(s.window, &s.placement_before_fullscreen);
    SetWindowPos(s.window, nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOOWNERZORDER | SWP_FRAMECHANGED | SWP_SHOWWINDOW);
    s.fullscreen = false;
  }
  s.refresh_us = 0;
  OnRedrawNeeded();
}

std::uint64_t RefreshIntervalUs() {
  WindowState& s = W();
  if (s.refresh_us) return s.refresh_us;
  int hz = 60;
  MONITORINFOEXW monitor{};
  monitor.cbSize = sizeof monitor;
  DEVMODEW mode{};
  mode.dmSize = sizeof mode;
  if (s.window && GetMonitorInfoW(MonitorFromWindow(s.window, MONITOR_DEFAULTTONEAREST), &monitor) &&
      EnumDisplaySettingsW(monitor.szDevice, ENUM_CURRENT_SETTINGS, &mode) && mode.dmDisplayFrequency > 1) {
    hz = static_cast<int>(mode.dmDisplayFrequency);
  }
  s.refresh_us = 1000000u / static_cast<std::uint64_t>(std::clamp(hz, 24, 500));
  return s.refresh_us;
}

void SaveScreenshot() {
  std::vector<std::uint32_t> rgb(static_cast<std::size_t>(kScreenWidthPx) * kScreenHeightPx);
  host::ComposeFrame(rgb.data());
  const std::vector<std::uint8_t> png = EncodePngRgb(rgb.data(), kScreenWidthPx, kScreenHeightPx);
  if (png.empty()) return;
  // The name is claimed with CREATE_NEW, so an existing file is never overwritten.
  for (int number = 1; number < 100000; ++number) {
    wchar_t name[32];
    std::swprintf(name, sizeof name / sizeof name[0], L"screen%03d.png", number);
    HANDLE file = CreateFileW(name, GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
      const DWORD error = GetLastError();
      if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS) continue;
      std::fprintf(stderr, "veldoransk: cannot write screen%03d.png (error %lu)\n", number, error);
      return;
    }
    DWORD written = 0;
    const BOOL ok = WriteFile(file, png.data(), static_cast<DWORD>(png.size()), &written, nullptr);
    CloseHandle(file);
    if (!ok || written != png.size()) {
      std::fprintf(stderr, "veldoransk: cannot write screen%03d.png\n", number);
      DeleteFileW(name);
    }
    return;
  }
}

}  // namespace windows_device

}  // namespace veld
