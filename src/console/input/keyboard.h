#pragma once
// Keys as the console sees them, and the keyboard buffer with the break request.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string_view>

namespace qv {

// Values 0-255 are character codes as typed: printable characters, Alt+number-pad codes, and
// the control codes of Ctrl+letter (Ctrl+A = 1 ... Ctrl+Z = 26), Backspace = 8, Tab = 9,
// Enter = 13, Esc = 27, Ctrl+\ = 28, Ctrl+] = 29. Keys without a character code follow.
enum class Key : std::uint16_t {
  Backspace = 8,
  Tab = 9,
  Enter = 13,
  Esc = 27,

  Up = 0x100,
  Down,
  Left,
  Right,
  Home,
  End,
  PgUp,
  PgDn,
  Ins,
  Del,
  CtrlLeft,
  CtrlRight,
  CtrlHome,
  CtrlEnd,
  CtrlPgUp,
  CtrlPgDn,
  ShiftTab,
  F1 = 0x120,  // F1 ... F12 = 0x120 ... 0x12b
  // A key press the editor refuses with the bell: shifted, Ctrl or Alt function keys, other
  // combinations without a meaning here. It is a key like the others; where there is no key at
  // all, the value is an empty std::optional<Key>.
  Refused = 0x180,
  // Alt+letter or Alt+digit: 0x200 | the character.
  Alt = 0x200,
};

constexpr Key CharKey(std::uint8_t code) {
  return static_cast<Key>(code);
}
constexpr Key FunctionKey(int n) {
  return static_cast<Key>(0x120 + n - 1);
}  // n = 1..12
constexpr Key AltKey(char c) {
  return static_cast<Key>(0x200 | static_cast<std::uint8_t>(c));
}
// Ctrl with an editing key, as an enhanced keyboard gives it: Ctrl+Left ... Ctrl+PgDn have
// codes the editor knows; Ctrl+Up, Ctrl+Ins and the like are refused.
constexpr Key WithCtrl(Key editingKey) {
  constexpr Key kWithCtrl[][2] = {
      {Key::Left, Key::CtrlLeft}, {Key::Right, Key::CtrlRight}, {Key::Home, Key::CtrlHome},
      {Key::End, Key::CtrlEnd},   {Key::PgUp, Key::CtrlPgUp},   {Key::PgDn, Key::CtrlPgDn},
  };
  for (const auto& [plain, withCtrl] : kWithCtrl) {
    if (plain == editingKey) return withCtrl;
  }
  return Key::Refused;
}
constexpr bool IsCharKey(Key k) {
  return static_cast<std::uint16_t>(k) < 0x100;
}
constexpr std::uint8_t KeyCode(Key k) {
  return static_cast<std::uint8_t>(k);
}

// A key of the PC keyboard, as far as the console cares.
struct PcKey {
  enum class Kind {
    Other,        // no meaning here (modifiers, Print Screen, ...)
    Letter,       // n = 'a' ... 'z'
    Digit,        // the top row, n = 0 ... 9
    KeypadDigit,  // the number pad, n = 0 ... 9
    KeypadPeriod,
    KeypadEnter,
    Enter,
    Esc,
    Backspace,
    Tab,
    Grey,      // an editing key of the grey block: `grey` is Up ... Del
    Function,  // n = 1 ... 24
    Pause,
    ScrollLock,
    Cancel,
    LeftBracket,
    Backslash,
    RightBracket,
    Minus,
    Unnamed,  // a key press the view cannot name (an unknown terminal code): refused
  };
  Kind kind = Kind::Other;
  int n = 0;
  std::optional<Key> grey = std::nullopt;  // for Grey only
};
constexpr PcKey GreyKey(Key editingKey) {
  return {PcKey::Kind::Grey, 0, editingKey};
}

// The PC's keys that have a name, other than letters, digits, [ \ ] - and the function keys:
// the names key scripts give them ({Enter}, {PgDn}, {Ctrl+Left}), and every view's own table
// of its platform's key codes leads to these PcKeys.
struct NamedPcKey {
  std::string_view name;
  PcKey key;
};
inline constexpr NamedPcKey kNamedPcKeys[] = {
    {"Enter", {PcKey::Kind::Enter}},
    {"Esc", {PcKey::Kind::Esc}},
    {"Backspace", {PcKey::Kind::Backspace}},
    {"Tab", {PcKey::Kind::Tab}},
    {"Up", GreyKey(Key::Up)},
    {"Down", GreyKey(Key::Down)},
    {"Left", GreyKey(Key::Left)},
    {"Right", GreyKey(Key::Right)},
    {"Home", GreyKey(Key::Home)},
    {"End", GreyKey(Key::End)},
    {"PgUp", GreyKey(Key::PgUp)},
    {"PgDn", GreyKey(Key::PgDn)},
    {"Ins", GreyKey(Key::Ins)},
    {"Del", GreyKey(Key::Del)},
};

// The shift keys held with a key, and the Num Lock state.
struct PcModifiers {
  bool ctrl = false;
  bool alt = false;
  bool shift = false;
  bool numLock = false;
};

// What one key press gives the program.
struct PcPress {
  enum class Kind {
    None,   // nothing; or the character on the key, which the view's text input brings
    Key,    // `key`
    Break,  // Ctrl+Break
  };
  Kind kind = Kind::None;
  std::optional<Key> key = std::nullopt;  // for Kind::Key only
  bool operator==(const PcPress&) const = default;
};

// The PC keyboard's rules, as its BIOS reads a key press: Ctrl+letter gives the control codes
// 1 to 26, Ctrl with [ \ ] 6 - the codes 27 to 31, Ctrl+2 the NUL key (refused), Alt+letter and
// Alt+digit their Alt keys (with Ctrl too: Alt comes first), Alt with any other key a refused
// key, Shift and Ctrl with the grey keys as WithCtrl says; the number pad is the editing keys
// unless Num Lock (turned round by Shift) makes it digits. Ctrl+Pause, Ctrl+Scroll Lock and
// Ctrl+Cancel are Ctrl+Break. Composing a code with Alt and the number pad is the caller's.
PcPress PressPcKey(PcKey key, PcModifiers mods);

// The type-ahead buffer: key presses recorded as they happen, read in order by the editor.
class KeyBuffer {
 public:
  void Push(Key k) { keys_.push_back(k); }
  bool Empty() const { return keys_.empty(); }
  std::size_t Size() const { return keys_.size(); }
  Key Front() const { return keys_.front(); }
  Key Pop() {
    Key k = keys_.front();
    keys_.pop_front();
    return k;
  }
  void Clear() { keys_.clear(); }

  // Ctrl+Break: acted on at the next program step.
  void RequestBreak() { breakRequest_ = true; }
  bool BreakRequested() const { return breakRequest_; }
  void ClearBreak() { breakRequest_ = false; }

 private:
  std::deque<Key> keys_;
  bool breakRequest_ = false;
};

}  // namespace qv
