#pragma once
// The window's rules that need no SDL: how the canvas is scaled into the window, and where its
// screenshots go. Its keyboard is pc_keyboard.h; the view itself is made by MakeWindowView
// (views.h).

#include <string>

#include "console/screen/screen.h"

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

// The scale a new window opens at in `usableWidth` x `usableHeight` pixels: `requested` when it
// is 1 or more and fits, else the largest whole scale that fits, at most 3 unless more was
// asked for, and never below 1.
int ChooseScale(int requested, int usableWidth, int usableHeight);

// The directory screenshots go to: the desktop's pictures directory when it exists (from
// XDG_PICTURES_DIR, else the user-dirs.dirs file in `configHome`, or in `home`/.config when
// that is empty), else "." (the current directory). Null arguments count as empty.
std::string PicturesDirectory(const char* picturesDir, const char* configHome, const char* home);

// The screenshot key: the canvas saved as a new file in `dir` ("." for the current directory),
// named quadrivox-STAMP.png, or quadrivox-STAMP-2.png and on when that is taken (nothing is
// replaced). The notice that says where it went, or why it did not.
std::string SaveScreenshotIn(const Screen& screen, const std::string& dir,
                             const std::string& stamp);

}  // namespace qv::window
