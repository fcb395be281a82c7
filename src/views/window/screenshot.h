#pragma once
// The window's screenshot key: the canvas as a PNG in the desktop's pictures directory.

#include <string>

#include "console/screen/screen.h"

namespace qv::window {

// Writes `screen` to a new file quadrivox-<date>-<time>[-n].png in the pictures directory
// (PicturesDirectory, window_layout.h), never over an existing file. Returns the line the title
// shows: where it went, or why there is none.
std::string SaveScreenshot(const Screen& screen);

}  // namespace qv::window
