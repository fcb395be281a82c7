// The PC keyboard's rules, as every view and the key scripts apply them.

#include <gtest/gtest.h>

#include "console/input/keyboard.h"
#include "input_pc_modifiers.h"

namespace qv {
namespace {

using K = PcKey::Kind;
using namespace qv::test;  // the modifier sets

// Wraps a key in the press result that carries one. The expected column can then name just the
// key, which may be a named constant such as Key::Left or a value built by CharKey, AltKey or
// FunctionKey.
constexpr PcPress Give(Key k) {
  return {PcPress::Kind::Key, k};
}
// The result for a press that yields no key. It covers two situations that the table does not tell
// apart: the press is typed text, as with a plain 'a' or a pad digit under Num Lock, or it has no
// meaning at all, as with Pause alone. It differs from Give(Key::Refused), which still hands a key
// on.
constexpr PcPress kNothing{};
// Only the kind is set, as a break carries no key of its own; the key member keeps its default.
constexpr PcPress kBreak{PcPress::Kind::Break};

// One row of the table. Rows are filled by position, so a change in the order of the members means
// changing every row with it.
struct PressCase {
  // Label printed when the row fails; it plays no part in the lookup, so it must be kept in step
  // with the key and modifiers by hand.
  const char* what;
  // The number beside the kind depends on that kind: a lower-case character for a letter, the
  // value 0 to 9 for a digit on either part of the keyboard, the number of a function key, and 0
  // where the kind says it all. Cursor and editing keys come from GreyKey instead.
  PcKey key;
  // The whole set held at the moment of the press. Num Lock belongs to it like Shift, because the
  // pad rows depend on both.
  PcModifiers mods;
  PcPress expected;
};

// Each row gives the key and its complete modifier set in one call, so no earlier press or release
// of Shift, Ctrl or Alt has to be played first.
TEST(PcKeyboardRules, KeyPresses) {
  // Letters go in as lower case whatever is held, and the result is worked out from them: 't' with
  // Ctrl is the 20th letter and gives code 20, while 'x' with Alt gives the capital, AltKey('X').
  // Rows with two modifiers pin the precedence: Ctrl+Alt+6 must give AltKey('6') and not code 30.
  // For the pad, Shift and Num Lock cancel out: pad 4 is Left with neither or both held, and
  // yields no key with just one of them.
  const PressCase cases[] = {
      // Plain characters are typed text, not key presses.
      {"a", {K::Letter, 'a'}, kNone, kNothing},
      {"Shift+a", {K::Letter, 'a'}, kShift, kNothing},
      {"5", {K::Digit, 5}, kNone, kNothing},
      {"\\", {K::Backslash, 0}, kNone, kNothing},
      {"Shift+[", {K::LeftBracket, 0}, kShift, kNothing},
      // Ctrl+letter: the control codes 1 to 26, Shift or not.
      {"Ctrl+A", {K::Letter, 'a'}, kCtrl, Give(CharKey(1))},
      {"Ctrl+C", {K::Letter, 'c'}, kCtrl, Give(CharKey(3))},
      {"Ctrl+T", {K::Letter, 't'}, kCtrl, Give(CharKey(20))},
      {"Ctrl+Z", {K::Letter, 'z'}, kCtrl, Give(CharKey(26))},
      {"Ctrl+Shift+A", {K::Letter, 'a'}, kCtrlShift, Give(CharKey(1))},
      // Ctrl with [ \ ] 6 -: the codes 27 to 31; Ctrl+2 is the NUL key, which has no code.
      {"Ctrl+[", {K::LeftBracket, 0}, kCtrl, Give(CharKey(27))},
      {"Ctrl+\\", {K::Backslash, 0}, kCtrl, Give(CharKey(28))},
      {"Ctrl+]", {K::RightBracket, 0}, kCtrl, Give(CharKey(29))},
      {"Ctrl+6", {K::Digit, 6}, kCtrl, Give(CharKey(30))},
      {"Ctrl+-", {K::Minus, 0}, kCtrl, Give(CharKey(31))},
      {"Ctrl+Shift+[", {K::LeftBracket, 0}, kCtrlShift, Give(CharKey(27))},
      {"Ctrl+2", {K::Digit, 2}, kCtrl, Give(Key::Refused)},
      {"Ctrl+5", {K::Digit, 5}, kCtrl, kNothing},
      // Alt+letter and Alt+digit reach the editor, which refuses them; Alt comes before Ctrl.
      {"Alt+X", {K::Letter, 'x'}, kAlt, Give(AltKey('X'))},
      {"Alt+3", {K::Digit, 3}, kAlt, Give(AltKey('3'))},
      {"Ctrl+Alt+X", {K::Letter, 'x'}, kCtrlAlt, Give(AltKey('X'))},
      {"Ctrl+Alt+6", {K::Digit, 6}, kCtrlAlt, Give(AltKey('6'))},
      {"Alt+Shift+Q", {K::Letter, 'q'}, kAltShift, Give(AltKey('Q'))},
      {"Alt+\\", {K::Backslash, 0}, kAlt, Give(Key::Refused)},
      {"Ctrl+Alt+-", {K::Minus, 0}, kCtrlAlt, Give(Key::Refused)},
      // The editing keys.
      {"Enter", {K::Enter, 0}, kNone, Give(Key::Enter)},
      {"Shift+Enter", {K::Enter, 0}, kShift, Give(Key::Enter)},
      {"keypad Enter", {K::KeypadEnter, 0}, kNone, Give(Key::Enter)},
      {"Ctrl+Enter", {K::Enter, 0}, kCtrl, Give(CharKey(10))},
      {"Alt+Enter", {K::Enter, 0}, kAlt, Give(Key::Refused)},
      {"Esc", {K::Esc, 0}, kNone, Give(Key::Esc)},
      {"Ctrl+Esc", {K::Esc, 0}, kCtrl, Give(Key::Esc)},
      {"Alt+Esc", {K::Esc, 0}, kAlt, Give(Key::Refused)},
      {"Backspace", {K::Backspace, 0}, kNone, Give(Key::Backspace)},
      {"Ctrl+Backspace", {K::Backspace, 0}, kCtrl, Give(CharKey(127))},
      {"Alt+Backspace", {K::Backspace, 0}, kAlt, Give(Key::Refused)},
      {"Tab", {K::Tab, 0}, kNone, Give(Key::Tab)},
      {"Shift+Tab", {K::Tab, 0}, kShift, Give(Key::ShiftTab)},
      {"Ctrl+Tab", {K::Tab, 0}, kCtrl, Give(Key::Refused)},
      {"Alt+Tab", {K::Tab, 0}, kAlt, Give(Key::Refused)},
      {"Up", GreyKey(Key::Up), kNone, Give(Key::Up)},
      {"Down", GreyKey(Key::Down), kNone, Give(Key::Down)},
      {"Left", GreyKey(Key::Left), kNone, Give(Key::Left)},
      {"Right", GreyKey(Key::Right), kNone, Give(Key::Right)},
      {"Home", GreyKey(Key::Home), kNone, Give(Key::Home)},
      {"End", GreyKey(Key::End), kNone, Give(Key::End)},
      {"PgUp", GreyKey(Key::PgUp), kNone, Give(Key::PgUp)},
      {"PgDn", GreyKey(Key::PgDn), kNone, Give(Key::PgDn)},
      {"Ins", GreyKey(Key::Ins), kNone, Give(Key::Ins)},
      {"Del", GreyKey(Key::Del), kNone, Give(Key::Del)},
      {"Shift+Left", GreyKey(Key::Left), kShift, Give(Key::Left)},
      {"Ctrl+Left", GreyKey(Key::Left), kCtrl, Give(Key::CtrlLeft)},
      {"Ctrl+Right", GreyKey(Key::Right), kCtrl, Give(Key::CtrlRight)},
      {"Ctrl+Home", GreyKey(Key::Home), kCtrl, Give(Key::CtrlHome)},
      {"Ctrl+End", GreyKey(Key::End), kCtrl, Give(Key::CtrlEnd)},
      {"Ctrl+PgUp", GreyKey(Key::PgUp), kCtrl, Give(Key::CtrlPgUp)},
      {"Ctrl+PgDn", GreyKey(Key::PgDn), kCtrl, Give(Key::CtrlPgDn)},
      {"Ctrl+Up", GreyKey(Key::Up), kCtrl, Give(Key::Refused)},
      {"Ctrl+Del", GreyKey(Key::Del), kCtrl, Give(Key::Refused)},
      {"Alt+Left", GreyKey(Key::Left), kAlt, Give(Key::Refused)},
      {"Ctrl+Alt+Left", GreyKey(Key::Left), kCtrlAlt, Give(Key::Refused)},
      // Function keys; with any shift key, or beyond F12, refused.
      {"F1", {K::Function, 1}, kNone, Give(FunctionKey(1))},
      {"F10", {K::Function, 10}, kNone, Give(FunctionKey(10))},
      {"F12", {K::Function, 12}, kNone, Give(FunctionKey(12))},
      {"F13", {K::Function, 13}, kNone, Give(Key::Refused)},
      {"Shift+F1", {K::Function, 1}, kShift, Give(Key::Refused)},
      {"Ctrl+F5", {K::Function, 5}, kCtrl, Give(Key::Refused)},
      {"Alt+F4", {K::Function, 4}, kAlt, Give(Key::Refused)},
      // Ctrl+Break, whichever key the platform reports for it.
      {"Ctrl+Pause", {K::Pause, 0}, kCtrl, kBreak},
      {"Ctrl+ScrollLock", {K::ScrollLock, 0}, kCtrl, kBreak},
      {"Ctrl+Cancel", {K::Cancel, 0}, kCtrl, kBreak},
      {"Pause", {K::Pause, 0}, kNone, kNothing},
      {"ScrollLock", {K::ScrollLock, 0}, kNone, kNothing},
      // The number pad: editing keys without Num Lock, digits (as text) with it; Shift turns
      // Num Lock round.
      {"pad 4", {K::KeypadDigit, 4}, kNone, Give(Key::Left)},
      {"pad 6", {K::KeypadDigit, 6}, kNone, Give(Key::Right)},
      {"pad 8", {K::KeypadDigit, 8}, kNone, Give(Key::Up)},
      {"pad 2", {K::KeypadDigit, 2}, kNone, Give(Key::Down)},
      {"pad 7", {K::KeypadDigit, 7}, kNone, Give(Key::Home)},
      {"pad 1", {K::KeypadDigit, 1}, kNone, Give(Key::End)},
      {"pad 9", {K::KeypadDigit, 9}, kNone, Give(Key::PgUp)},
      {"pad 3", {K::KeypadDigit, 3}, kNone, Give(Key::PgDn)},
      {"pad 0", {K::KeypadDigit, 0}, kNone, Give(Key::Ins)},
      {"pad .", {K::KeypadPeriod, 0}, kNone, Give(Key::Del)},
      {"pad 5", {K::KeypadDigit, 5}, kNone, kNothing},
      {"Ctrl+pad 4", {K::KeypadDigit, 4}, kCtrl, Give(Key::CtrlLeft)},
      {"Num Lock pad 4", {K::KeypadDigit, 4}, kNumLock, kNothing},
      {"Num Lock pad .", {K::KeypadPeriod, 0}, kNumLock, kNothing},
      {"Num Lock Shift+pad 4", {K::KeypadDigit, 4}, kShiftNumLock, Give(Key::Left)},
      {"Shift+pad 4", {K::KeypadDigit, 4}, kShift, kNothing},
      // Keys without a meaning here.
      {"modifier", {K::Other, 0}, kCtrl, kNothing},
      // A key press the view could not name is still a key press: refused, whatever is held.
      {"unnamed", {K::Unnamed, 0}, kNone, Give(Key::Refused)},
      {"Alt+unnamed", {K::Unnamed, 0}, kAlt, Give(Key::Refused)},
  };
  for (const PressCase& c : cases) {
    // A failed expectation does not end the test, so one run reports every row that a changed rule
    // has broken, each by its label.
    EXPECT_EQ(PressPcKey(c.key, c.mods), c.expected) << c.what;
  }
}

}  // namespace
}  // namespace qv
