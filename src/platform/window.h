#pragma once
// The window's parts that need no SDL: its keyboard (the PC keyboard's rules of
// console/input/keyboard.h, with Alt and the number pad composing a character code, and Alt+Enter
// for full screen), and how the canvas is scaled into the window. The device itself is made by
// MakeWindowDevice (backends.h).

#include <optional>

#include "console/input/keyboard.h"

namespace qv::window {

// What a key press does.
struct KeyAction {
  enum class Kind { None, Push, Break, ToggleFullScreen };
  Kind kind = Kind::None;
  Key key = Key::Refused;
  bool operator==(const KeyAction&) const = default;
};

// The keyboard as a PC BIOS reads it. Printable characters come from text input (so the
// keyboard layout applies); everything else from key presses.
class PcKeyboard {
 public:
  KeyAction KeyDown(PcKey key, PcModifiers mods, bool repeat = false);
  // Alt was released: the code composed on the number pad, if digits were typed.
  std::optional<Key> AltReleased();
  // A character from text input: dropped while Ctrl or Alt is held (the key press already
  // counted) and while a code is being composed.
  std::optional<Key> Text(char32_t c, PcModifiers mods) const;
  // Focus lost: a half-composed code is forgotten.
  void Reset() { composed_ = -1; }

 private:
  int composed_ = -1;  // the running Alt+number-pad value, -1 when none
};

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
