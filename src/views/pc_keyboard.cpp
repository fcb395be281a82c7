// A view's PC keyboard: composing Alt+number-pad codes, the view's own keys, typed text.

#include "views/pc_keyboard.h"

#include <cstdint>

#include "console/screen/font.h"

namespace qv {

namespace {

constexpr KeyAction kNothing{};

}  // namespace

KeyAction PcKeyboard::KeyDown(PcKey key, PcModifiers m, bool repeat) {
  using K = PcKey::Kind;
  // Tested before anything else, so a digit typed with Alt never reaches PressPcKey, even with
  // Ctrl or Shift held too.
  if (m.alt && key.kind == K::KeypadDigit) {
    // Auto-repeat is ignored, so a held digit counts once. The value wraps at 256 with each digit:
    // 3, 0, 0 runs 3, 30, then 300 % 256 = 44.
    if (!repeat) composed_ = ((composed_ < 0 ? 0 : composed_) * 10 + key.n) % 256;
    return kNothing;
  }
  if (m.alt && (key.kind == K::Enter || key.kind == K::KeypadEnter)) {
    return repeat ? kNothing : KeyAction{KeyAction::Kind::ToggleFullScreen};
  }
  // Ctrl must be the only modifier; with Shift or Alt as well, the function key goes on to
  // PressPcKey.
  if (m.ctrl && !m.alt && !m.shift && key.kind == K::Function) {
    if (key.n == kScreenshotFunctionKey || key.n == kCopyTextFunctionKey) {
      if (repeat) return kNothing;  // held down: one screenshot, one copy
      return {key.n == kScreenshotFunctionKey ? KeyAction::Kind::Screenshot
                                              : KeyAction::Kind::CopyText};
    }
  }
  const PcPress press = PressPcKey(key, m);
  switch (press.kind) {
    case PcPress::Kind::Key:
      return {KeyAction::Kind::Push, press.key};
    case PcPress::Kind::Break:
      return {KeyAction::Kind::Break};
    case PcPress::Kind::None:
      break;
  }
  return kNothing;
}

std::optional<Key> PcKeyboard::AltReleased() {
  // Zero is a composed code too: Alt with 0 yields CharKey(0), and only -1 means no digits came.
  if (composed_ < 0) return std::nullopt;
  const Key k = CharKey(static_cast<std::uint8_t>(composed_));
  // Until this reset, Text drops every character.
  composed_ = -1;
  return k;
}

Key KeyForText(char32_t c) {
  const int code = UnicodeToCp437(c);
  if (code < 0) return Key::Refused;  // no code-page-437 character: the editor beeps
  return CharKey(static_cast<std::uint8_t>(code));
}

std::optional<Key> PcKeyboard::Text(char32_t c, PcModifiers m) const {
  if (m.ctrl || m.alt || composed_ >= 0 || c < 32) return std::nullopt;
  return KeyForText(c);
}

}  // namespace qv
