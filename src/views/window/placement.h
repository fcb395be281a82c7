#pragma once
// The window's size and place on the desktop as it first opens.

#include "views/window/sdl_library.h"

namespace qv::window {

// Sizes `window` for `requestedScale` (0: the largest that fits, ChooseScale in
// window_layout.h) on the display it opens on, never larger than the display's usable part (a
// scale that does not fit is lowered, and said so on standard error), and centres it there.
void PlaceWindow(const sdl::Library& sdl, SDL_Window* window, int requestedScale);

}  // namespace qv::window
