#pragma once
// A view's keyboard as a PC reads it: key presses through the PC keyboard's rules (PressPcKey),
// Alt with the number pad composing a character code, typed text mapped to code page 437, and the
// view's own keys (full screen, screenshot, copy) that the program never sees. For views whose
// platform reports key presses and text apart (the window, a browser).

#include <optional>

#include "console/input/keyboard.h"

namespace qv {

// What a key press does.
struct KeyAction {
  enum class Kind { None, Push, Break, ToggleFullScreen, Screenshot, CopyText };
  Kind kind = Kind::None;
  std::optional<Key> key = std::nullopt;  // for Push only
  bool operator==(const KeyAction&) const = default;
};

// The view's own keys, taken from keys the program refuses (so none of them was ever a key it
// acted on): Alt+Enter switches full screen, Ctrl+F5 saves a screenshot, Ctrl+F6 copies the
// screen's text.
inline constexpr int kScreenshotFunctionKey = 5;
inline constexpr int kCopyTextFunctionKey = 6;

// The key a typed character gives: its code-page-437 code, or a refused key where it has none.
Key KeyForText(char32_t c);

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

}  // namespace qv
