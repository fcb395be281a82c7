#pragma once
// The page: the canvas drawn into the page's <canvas>, keys from the page's keyboard events
// read the way a PC BIOS reads them. The view needs emscripten; the translation of keyboard
// events does not, so it is built (and tested) everywhere.

#include <memory>
#include <string_view>

#include "console/input/keyboard.h"
#include "console/view.h"
#include "views/pc_keyboard.h"

namespace qv::browser {

// What the page sends with a key event: KeyboardEvent.ctrlKey, altKey, shiftKey and
// getModifierState("AltGraph"), as bits.
enum ModifierBits : int { kCtrl = 1, kAlt = 2, kShift = 4, kAltGraph = 8 };

// The page's keyboard events, named as the DOM names them (KeyboardEvent.code and .key), as
// console keys. The browser has already applied the layout, Num Lock and dead keys to .key.
class PageKeyboard {
 public:
  void KeyDown(std::string_view code, std::string_view key, int modifiers, bool repeat,
               KeyBuffer& keys);
  void KeyUp(std::string_view code, KeyBuffer& keys);
  // Text from the on-screen keyboard (which sends no usable key events).
  void Text(std::string_view utf8, KeyBuffer& keys);
  // Focus lost: a half-composed Alt+number-pad code is forgotten.
  void Reset() { keyboard_.Reset(); }
  // Alt+Enter was pressed since the last call.
  bool TakeFullScreenToggle();

 private:
  PcKeyboard keyboard_;
  bool fullScreenToggle_ = false;
};

// The view that shows the program in the page (the page's script is web/quadrivox-page.js).
std::unique_ptr<View> MakeBrowserView();

}  // namespace qv::browser
