// Where the window opens: its scale fitted to the desktop, in points on a HiDPI display.

#include "views/window/placement.h"

#include <algorithm>
#include <cmath>
#include <iostream>

#include "console/screen/screen.h"
#include "views/window/window_layout.h"

namespace qv::window {

void PlaceWindow(const sdl::Library& sdl, SDL_Window* window, int requestedScale) {
  // On a HiDPI display the window is measured in points; the canvas scale counts pixels.
  int pointsWide = 0, pointsHigh = 0;
  sdl.GetWindowSize(window, &pointsWide, &pointsHigh);
  SDL_Surface* surface = sdl.GetWindowSurface(window);
  const double density = surface != nullptr && pointsWide > 0 && surface->w > 0
                             ? static_cast<double>(surface->w) / pointsWide
                             : 1.0;
  const auto points = [density](int pixels) {
    return std::max(1, static_cast<int>(std::lround(pixels / density)));
  };
  const int display = std::max(0, sdl.GetWindowDisplayIndex(window));
  SDL_Rect usable{0, 0, 0, 0};
  const bool known =
      sdl.GetDisplayUsableBounds(display, &usable) == 0 && usable.w > 0 && usable.h > 0;
  const int usableWide = known ? static_cast<int>(usable.w * density) : kCanvasWidth;
  const int usableHigh = known ? static_cast<int>(usable.h * density) : kCanvasHeight;
  const int scale = ChooseScale(requestedScale, usableWide, usableHigh);
  if (requestedScale >= 1 && scale < requestedScale) {
    std::cerr << "quadrivox: --scale=" << requestedScale << " does not fit the desktop ("
              << usableWide << " x " << usableHigh
              << " pixels free): the window opens at --scale=" << scale << "\n";
  }
  // The canvas at scale 1 is the smallest window its text stays readable in; a desktop smaller
  // still gets the largest window with the canvas's aspect that it holds.
  const Rect smallest =
      known ? CanvasRect(std::min(usableWide, kCanvasWidth), std::min(usableHigh, kCanvasHeight))
            : Rect{0, 0, kCanvasWidth, kCanvasHeight};
  sdl.SetWindowMinimumSize(window, points(smallest.w), points(smallest.h));
  const int wide = std::max(smallest.w, kCanvasWidth * scale);
  const int high = std::max(smallest.h, kCanvasHeight * scale);
  sdl.SetWindowSize(window, points(std::min(wide, known ? usableWide : wide)),
                    points(std::min(high, known ? usableHigh : high)));
  sdl.SetWindowPosition(window, SDL_WINDOWPOS_CENTERED_DISPLAY(display),
                        SDL_WINDOWPOS_CENTERED_DISPLAY(display));
}

}  // namespace qv::window
