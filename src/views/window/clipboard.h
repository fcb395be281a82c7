#pragma once
// The window's copy key: the screen's text on the desktop's clipboard.

#include <string>

#include "console/screen/screen.h"
#include "views/window/sdl_library.h"

namespace qv::window {

// Puts the text of `screen` on the clipboard as a person pastes it (PlainText: the rows
// without the frame, as the page's Copy text gives them). Returns the line the title shows: that it
// is there, or why not.
std::string CopyScreenText(const sdl::Library& sdl, const Screen& screen);

}  // namespace qv::window
