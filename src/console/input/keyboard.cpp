// The PC keyboard's rules: what a key press with its shift keys gives the program.

#include "console/input/keyboard.h"

namespace qv {

namespace {

constexpr PcPress kNothing{};
constexpr PcPress Give(Key k) {
  return {PcPress::Kind::Key, k};
}

// The number pad without Num Lock: 0 Ins, 1 End, 2 Down, 3 PgDn, 4 Left, 6 Right, 7 Home, 8 Up,
// 9 PgUp (5 has none).
constexpr std::optional<Key> kKeypadEditing[10] = {
    Key::Ins,     Key::End,   Key::Down, Key::PgDn, Key::Left,
    std::nullopt, Key::Right, Key::Home, Key::Up,   Key::PgUp,
};

// Ctrl with [ \ ] - : the ASCII control codes 27, 28, 29 and 31.
PcPress Punctuation(int ctrlCode, PcModifiers m) {
  if (m.alt) return Give(Key::Refused);
  if (m.ctrl) return Give(CharKey(static_cast<std::uint8_t>(ctrlCode)));
  return kNothing;  // the character comes as text
}

}  // namespace

PcPress PressPcKey(PcKey key, PcModifiers m) {
  using K = PcKey::Kind;
  if (key.kind == K::Pause || key.kind == K::ScrollLock || key.kind == K::Cancel) {
    // Ctrl+Break reaches a view as any of the three, depending on the platform.
    return m.ctrl ? PcPress{PcPress::Kind::Break} : kNothing;
  }
  if (key.kind == K::KeypadDigit || key.kind == K::KeypadPeriod) {
    // Shift turns Num Lock round, as on the PC.
    if (m.numLock != m.shift) return kNothing;  // the digit or point comes as text
    const std::optional<Key> editing =
        key.kind == K::KeypadPeriod ? Key::Del : kKeypadEditing[key.n % 10];
    if (!editing) return kNothing;
    key = GreyKey(*editing);
  }
  switch (key.kind) {
    case K::Letter:
      if (m.alt) return Give(AltKey(static_cast<char>(key.n - 'a' + 'A')));
      if (m.ctrl) return Give(CharKey(static_cast<std::uint8_t>(key.n - 'a' + 1)));
      return kNothing;
    case K::Digit:
      if (m.alt) return Give(AltKey(static_cast<char>('0' + key.n)));
      if (m.ctrl && key.n == 6) return Give(CharKey(30));
      if (m.ctrl && key.n == 2) return Give(Key::Refused);  // the PC's NUL key code
      return kNothing;
    case K::LeftBracket:
      return Punctuation(27, m);
    case K::Backslash:
      return Punctuation(28, m);
    case K::RightBracket:
      return Punctuation(29, m);
    case K::Minus:
      return Punctuation(31, m);
    case K::Enter:
    case K::KeypadEnter:
      if (m.alt) return Give(Key::Refused);
      return Give(m.ctrl ? CharKey(10) : Key::Enter);
    case K::Esc:
      return Give(m.alt ? Key::Refused : Key::Esc);
    case K::Backspace:
      if (m.alt) return Give(Key::Refused);
      return Give(m.ctrl ? CharKey(127) : Key::Backspace);
    case K::Tab:
      if (m.alt || m.ctrl) return Give(Key::Refused);
      return Give(m.shift ? Key::ShiftTab : Key::Tab);
    case K::Function:
      if (m.alt || m.ctrl || m.shift || key.n < 1 || key.n > 12) return Give(Key::Refused);
      return Give(FunctionKey(key.n));
    case K::Grey:
      if (!key.grey) return kNothing;
      if (m.alt) return Give(Key::Refused);
      if (m.ctrl) return Give(WithCtrl(*key.grey));
      return Give(*key.grey);  // Shift does not change the grey keys
    case K::Unnamed:
      return Give(Key::Refused);
    default:
      return kNothing;
  }
}

}  // namespace qv
