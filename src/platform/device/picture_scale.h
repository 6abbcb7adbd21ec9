#pragma once
// How the 640x350 picture fills a window of any size: the largest 4:3
// rectangle, centred, black around it. Inside it the picture is enlarged by
// whole factors first, so its pixels stay sharp, then smoothed (bilinear) to
// the rectangle's size. Plain arithmetic, no window system: the SDL device
// takes the rectangle and the factors, the Windows device the whole scaling.
#include <cstdint>
#include <vector>

namespace veld {

struct PictureRect {
  int x = 0, y = 0, w = 0, h = 0;
};

// The largest 4:3 rectangle in a client area of the given size, centred.
PictureRect FitPicture(int client_w, int client_h);

// The whole factors of the enlargement: the largest that do not exceed the
// rectangle, at least 1.
void PreScaleFactors(const PictureRect& picture, int& factor_x, int& factor_y);

// Draws the 640x350 frame (0xRRGGBB, row by row) into a client area of
// client_w x client_h pixels, letterboxed in black; `out` is resized to it.
void ScaleFrame(const std::uint32_t* frame, int client_w, int client_h, std::vector<std::uint32_t>& out);

}  // namespace veld
