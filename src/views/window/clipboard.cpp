// The copy key's text, handed to SDL's clipboard.

#include "views/window/clipboard.h"

#include <string>

#include "console/screen/reading.h"

namespace qv::window {

std::string CopyScreenText(const sdl::Library& sdl, const Screen& screen) {
  const std::string text = PlainText(screen);
  return sdl.SetClipboardText(text.c_str()) == 0
             ? "the screen's text is on the clipboard"
             : "the text could not be copied: " + sdl::ShownReason(sdl.GetError());
}

}  // namespace qv::window
