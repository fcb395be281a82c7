// The copy key's text, handed to SDL's clipboard.

#include "views/window/clipboard.h"

#include <string>

#include "console/screen/screen_text.h"

namespace qv::window {

std::string CopyScreenText(const sdl::Library& sdl, const Screen& screen) {
  std::string text = ScreenText(screen);
  // Rows below the last one with anything on it are not part of what was on the screen.
  while (text.size() >= 2 && text[text.size() - 1] == '\n' && text[text.size() - 2] == '\n') {
    text.pop_back();
  }
  if (text == "\n") text.clear();
  return sdl.SetClipboardText(text.c_str()) == 0
             ? "the screen's text is on the clipboard"
             : "the text could not be copied: " + sdl::ShownReason(sdl.GetError());
}

}  // namespace qv::window
