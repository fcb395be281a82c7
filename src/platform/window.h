#pragma once
// The window's layout, which needs no SDL: how the canvas is scaled into the window. Its
// keyboard is pc_keyboard.h; the device itself is made by MakeWindowDevice (backends.h).

namespace qv::window {

// Where the 640 x 480 canvas goes in an output of `width` x `height` pixels: the largest whole
// scale that fits, centred; an output smaller than the canvas gets the largest size that keeps
// the aspect.
struct Rect {
  int x = 0;
  int y = 0;
  int w = 0;
  int h = 0;
  bool operator==(const Rect&) const = default;
};
Rect CanvasRect(int width, int height);

// The scale a new window opens at: `requested` when it is 1 or more, else the largest whole
// scale whose canvas fits in `usableWidth` x `usableHeight` pixels, from 1 to 3.
int ChooseScale(int requested, int usableWidth, int usableHeight);

}  // namespace qv::window
