// The window's keyboard rules and canvas placement, without SDL.

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "platform/window.h"

namespace qv::window {
namespace {

using K = PcKey::Kind;
using A = KeyAction::Kind;

constexpr Modifiers kNone{};
// The flags are given by position: Ctrl, Alt, Shift, Num Lock. Reordering the fields of Modifiers
// would change the meaning of these constants without a compile error.
constexpr Modifiers kCtrl{true, false, false, false};
constexpr Modifiers kAlt{false, true, false, false};
constexpr Modifiers kShift{false, false, true, false};
constexpr Modifiers kNumLock{false, false, false, true};
constexpr Modifiers kShiftNumLock{false, false, true, true};

KeyAction Push(Key k) {
  return {A::Push, k};
}
constexpr KeyAction kNothing{};
constexpr KeyAction kBreak{A::Break, Key::Refused};
constexpr KeyAction kFullScreen{A::ToggleFullScreen, Key::Refused};

// One row of the key table. The number beside the kind in key is a lower-case letter for Letter,
// the value itself for Digit and KeypadDigit (5, not '5'), the number of a function key, and 0
// where the kind says it all.
struct DownCase {
  const char* what;
  PcKey key;
  Modifiers mods;
  KeyAction expected;
};

// Ctrl with a letter gives its place in the alphabet, so t is 't' - 'a' + 1 = 20; the brackets,
// backslash, 6 and minus carry on from 27 to 31. Three results must be kept apart: an ordinary key
// is pushed, Key::Refused is pushed as a key of its own for a refused combination, and kNothing
// pushes nothing, as for a plain letter that will arrive through Text.
TEST(PcKeyboard, KeyPresses) {
  const DownCase cases[] = {
      // Plain characters come from text input, not from the key press.
      {"a", {K::Letter, 'a'}, kNone, kNothing},
      {"Shift+a", {K::Letter, 'a'}, kShift, kNothing},
      {"5", {K::Digit, 5}, kNone, kNothing},
      {"\\", {K::Backslash, 0}, kNone, kNothing},
      // Ctrl+letter: the control codes 1 to 26.
      {"Ctrl+A", {K::Letter, 'a'}, kCtrl, Push(CharKey(1))},
      {"Ctrl+C", {K::Letter, 'c'}, kCtrl, Push(CharKey(3))},
      {"Ctrl+T", {K::Letter, 't'}, kCtrl, Push(CharKey(20))},
      {"Ctrl+Z", {K::Letter, 'z'}, kCtrl, Push(CharKey(26))},
      {"Ctrl+[", {K::LeftBracket, 0}, kCtrl, Push(CharKey(27))},
      {"Ctrl+\\", {K::Backslash, 0}, kCtrl, Push(CharKey(28))},
      {"Ctrl+]", {K::RightBracket, 0}, kCtrl, Push(CharKey(29))},
      {"Ctrl+6", {K::Digit, 6}, kCtrl, Push(CharKey(30))},
      {"Ctrl+-", {K::Minus, 0}, kCtrl, Push(CharKey(31))},
      {"Ctrl+2", {K::Digit, 2}, kCtrl, Push(Key::Refused)},
      {"Ctrl+5", {K::Digit, 5}, kCtrl, kNothing},
      // Alt+letter and Alt+digit reach the editor, which refuses them.
      {"Alt+X", {K::Letter, 'x'}, kAlt, Push(AltKey('X'))},
      {"Alt+3", {K::Digit, 3}, kAlt, Push(AltKey('3'))},
      {"Alt+\\", {K::Backslash, 0}, kAlt, Push(Key::Refused)},
      // The editing keys.
      {"Enter", {K::Enter, 0}, kNone, Push(Key::Enter)},
      {"keypad Enter", {K::KeypadEnter, 0}, kNone, Push(Key::Enter)},
      {"Ctrl+Enter", {K::Enter, 0}, kCtrl, Push(CharKey(10))},
      {"Esc", {K::Esc, 0}, kNone, Push(Key::Esc)},
      {"Alt+Esc", {K::Esc, 0}, kAlt, Push(Key::Refused)},
      {"Backspace", {K::Backspace, 0}, kNone, Push(Key::Backspace)},
      {"Ctrl+Backspace", {K::Backspace, 0}, kCtrl, Push(CharKey(127))},
      {"Tab", {K::Tab, 0}, kNone, Push(Key::Tab)},
      {"Shift+Tab", {K::Tab, 0}, kShift, Push(Key::ShiftTab)},
      {"Ctrl+Tab", {K::Tab, 0}, kCtrl, Push(Key::Refused)},
      {"Up", {K::Up, 0}, kNone, Push(Key::Up)},
      {"Down", {K::Down, 0}, kNone, Push(Key::Down)},
      {"Left", {K::Left, 0}, kNone, Push(Key::Left)},
      {"Right", {K::Right, 0}, kNone, Push(Key::Right)},
      {"Home", {K::Home, 0}, kNone, Push(Key::Home)},
      {"End", {K::End, 0}, kNone, Push(Key::End)},
      {"PgUp", {K::PgUp, 0}, kNone, Push(Key::PgUp)},
      {"PgDn", {K::PgDn, 0}, kNone, Push(Key::PgDn)},
      {"Ins", {K::Ins, 0}, kNone, Push(Key::Ins)},
      {"Del", {K::Del, 0}, kNone, Push(Key::Del)},
      {"Shift+Left", {K::Left, 0}, kShift, Push(Key::Left)},
      {"Ctrl+Left", {K::Left, 0}, kCtrl, Push(Key::CtrlLeft)},
      {"Ctrl+Right", {K::Right, 0}, kCtrl, Push(Key::CtrlRight)},
      {"Ctrl+Home", {K::Home, 0}, kCtrl, Push(Key::CtrlHome)},
      {"Ctrl+End", {K::End, 0}, kCtrl, Push(Key::CtrlEnd)},
      {"Ctrl+PgUp", {K::PgUp, 0}, kCtrl, Push(Key::CtrlPgUp)},
      {"Ctrl+PgDn", {K::PgDn, 0}, kCtrl, Push(Key::CtrlPgDn)},
      {"Ctrl+Up", {K::Up, 0}, kCtrl, Push(Key::Refused)},
      {"Ctrl+Del", {K::Del, 0}, kCtrl, Push(Key::Refused)},
      {"Alt+Left", {K::Left, 0}, kAlt, Push(Key::Refused)},
      // Function keys; with any modifier, or beyond F12, refused.
      {"F1", {K::Function, 1}, kNone, Push(FunctionKey(1))},
      {"F10", {K::Function, 10}, kNone, Push(FunctionKey(10))},
      {"F12", {K::Function, 12}, kNone, Push(FunctionKey(12))},
      {"F13", {K::Function, 13}, kNone, Push(Key::Refused)},
      {"Shift+F1", {K::Function, 1}, kShift, Push(Key::Refused)},
      {"Ctrl+F5", {K::Function, 5}, kCtrl, Push(Key::Refused)},
      {"Alt+F4", {K::Function, 4}, kAlt, Push(Key::Refused)},
      // Ctrl+Break, whichever key the platform reports for it.
      {"Ctrl+Pause", {K::Pause, 0}, kCtrl, kBreak},
      {"Ctrl+ScrollLock", {K::ScrollLock, 0}, kCtrl, kBreak},
      {"Ctrl+Cancel", {K::Cancel, 0}, kCtrl, kBreak},
      {"Pause", {K::Pause, 0}, kNone, kNothing},
      {"ScrollLock", {K::ScrollLock, 0}, kNone, kNothing},
      // Alt+Enter is the window's own key.
      {"Alt+Enter", {K::Enter, 0}, kAlt, kFullScreen},
      {"Alt+keypad Enter", {K::KeypadEnter, 0}, kAlt, kFullScreen},
      // The number pad: editing keys without Num Lock, digits (as text) with it; Shift turns
      // Num Lock round.
      {"pad 4", {K::KeypadDigit, 4}, kNone, Push(Key::Left)},
      {"pad 6", {K::KeypadDigit, 6}, kNone, Push(Key::Right)},
      {"pad 8", {K::KeypadDigit, 8}, kNone, Push(Key::Up)},
      {"pad 2", {K::KeypadDigit, 2}, kNone, Push(Key::Down)},
      {"pad 7", {K::KeypadDigit, 7}, kNone, Push(Key::Home)},
      {"pad 1", {K::KeypadDigit, 1}, kNone, Push(Key::End)},
      {"pad 9", {K::KeypadDigit, 9}, kNone, Push(Key::PgUp)},
      {"pad 3", {K::KeypadDigit, 3}, kNone, Push(Key::PgDn)},
      {"pad 0", {K::KeypadDigit, 0}, kNone, Push(Key::Ins)},
      {"pad .", {K::KeypadPeriod, 0}, kNone, Push(Key::Del)},
      {"pad 5", {K::KeypadDigit, 5}, kNone, kNothing},
      {"Ctrl+pad 4", {K::KeypadDigit, 4}, kCtrl, Push(Key::CtrlLeft)},
      {"Num Lock pad 4", {K::KeypadDigit, 4}, kNumLock, kNothing},
      {"Num Lock pad .", {K::KeypadPeriod, 0}, kNumLock, kNothing},
      {"Num Lock Shift+pad 4", {K::KeypadDigit, 4}, kShiftNumLock, Push(Key::Left)},
      {"Shift+pad 4", {K::KeypadDigit, 4}, kShift, kNothing},
      // Keys without a meaning here.
      {"modifier", {K::Other, 0}, kCtrl, kNothing},
  };
  for (const DownCase& c : cases) {
    // A keyboard remembers a half-typed Alt code, so each row gets a new one and cannot affect the
    // next.
    PcKeyboard keyboard;
    EXPECT_EQ(keyboard.KeyDown(c.key, c.mods), c.expected) << c.what;
  }
}

// The last argument of KeyDown marks an auto-repeat. Were a repeat of Alt+Enter obeyed, holding
// the keys would switch between window and full screen again and again, while a held arrow has to
// go on moving the cursor.
TEST(PcKeyboard, AutoRepeatOfAltEnterDoesNotFlickerTheWindow) {
  PcKeyboard keyboard;
  EXPECT_EQ(keyboard.KeyDown({K::Enter, 0}, kAlt, false), kFullScreen);
  EXPECT_EQ(keyboard.KeyDown({K::Enter, 0}, kAlt, true), kNothing);
  // Other keys repeat as on the PC.
  EXPECT_EQ(keyboard.KeyDown({K::Left, 0}, kNone, true), Push(Key::Left));
}

struct ComposeCase {
  std::vector<int> digits;
  std::optional<Key> expected;
};

// The digits build a decimal number that is reduced modulo 256: 2, 5, 5 gives 255, and 3, 0, 0
// gives 300 - 256 = 44. Leading zeros change nothing, so 0, 0, 6, 5 is 65, 'A'. A release of Alt
// without digits yields no key.
TEST(PcKeyboard, AltWithNumberPadComposesACodeDeliveredOnRelease) {
  const ComposeCase cases[] = {
      {{2, 4, 8}, CharKey(248)},  // degree sign
      {{6, 5}, CharKey('A')},    {{1}, CharKey(1)},        {{0, 0, 6, 5}, CharKey('A')},
      {{2, 5, 5}, CharKey(255)}, {{3, 0, 0}, CharKey(44)}, {{}, std::nullopt},
  };
  for (const ComposeCase& c : cases) {
    PcKeyboard keyboard;
    for (int d : c.digits) {
      EXPECT_EQ(keyboard.KeyDown({K::KeypadDigit, d}, kAlt), kNothing);
      // The digit's own text input is dropped while Alt is held.
      EXPECT_EQ(keyboard.Text(static_cast<char32_t>(U'0' + d), kAlt), std::nullopt);
    }
    EXPECT_EQ(keyboard.AltReleased(), c.expected) << c.digits.size() << " digits";
    // The value is spent: the next release gives nothing.
    EXPECT_EQ(keyboard.AltReleased(), std::nullopt);
  }
}

// Only the first press of 6 counts. Taken as a digit, the repeat would make 665, which modulo 256
// is 153 instead of 65.
TEST(PcKeyboard, HeldDigitRepeatsAreNotExtraDigits) {
  PcKeyboard keyboard;
  keyboard.KeyDown({K::KeypadDigit, 6}, kAlt, false);
  keyboard.KeyDown({K::KeypadDigit, 6}, kAlt, true);
  keyboard.KeyDown({K::KeypadDigit, 5}, kAlt, false);
  EXPECT_EQ(keyboard.AltReleased(), CharKey('A'));
}

// The release of Alt may go to another window once focus is lost, so Reset drops the pending 6;
// kept, it would join the digits of a later code.
TEST(PcKeyboard, CompositionIsForgottenWhenFocusIsLost) {
  PcKeyboard keyboard;
  keyboard.KeyDown({K::KeypadDigit, 6}, kAlt);
  keyboard.Reset();
  EXPECT_EQ(keyboard.AltReleased(), std::nullopt);
}

// The pending digits, not only the modifiers, decide whether text is dropped: with kNone the '6'
// is still held back. AltReleased delivers code 6 and ends the composition, after which the same
// text gives the character '6'.
TEST(PcKeyboard, TextWhileComposingIsDropped) {
  PcKeyboard keyboard;
  keyboard.KeyDown({K::KeypadDigit, 6}, kAlt);
  // Alt already released by the window system but its key-up not yet seen.
  EXPECT_EQ(keyboard.Text(U'6', kNone), std::nullopt);
  EXPECT_EQ(keyboard.AltReleased(), CharKey(6));
  EXPECT_EQ(keyboard.Text(U'6', kNone), CharKey('6'));
}

struct TextCase {
  char32_t c;
  Modifiers mods;
  std::optional<Key> expected;
};

// A character beyond ASCII is looked up by its code-page-437 place, so U+00B0 becomes 248 and not
// 176. Text with Ctrl or Alt held is ignored because KeyDown has already answered for it;
// accepting it here would enter the key twice.
TEST(PcKeyboard, TextInputMapsToCodePage437) {
  const TextCase cases[] = {
      {U'a', kNone, CharKey('a')},
      {U'A', kShift, CharKey('A')},
      {U'?', kShift, CharKey('?')},
      {U' ', kNone, CharKey(' ')},
      {U'\u00B0', kNone, CharKey(248)},
      {U'\u00FC', kNone, CharKey(129)},  // u umlaut
      {U'\u00A3', kNone, CharKey(156)},  // pound sign
      {U'\u20AC', kNone, Key::Refused},  // no code-page-437 code: the editor beeps
      // Ctrl and Alt combinations were counted as key presses.
      {U'c', kCtrl, std::nullopt},
      {U'x', kAlt, std::nullopt},
      // Control characters never come from text input.
      {U'\r', kNone, std::nullopt},
      {U'\t', kNone, std::nullopt},
  };
  for (const TextCase& c : cases) {
    PcKeyboard keyboard;
    EXPECT_EQ(keyboard.Text(c.c, c.mods), c.expected) << "U+" << std::hex << int(c.c);
  }
}

struct RectCase {
  int width, height;
  Rect expected;
};

// The scale is the smaller whole quotient: 1920 / 640 = 3 and 1080 / 480 = 2 give 2, so 1280 x 960
// with margins of 640 / 2 = 320 and 120 / 2 = 60. Odd leftovers round down, as 639 to 319. Below
// scale 1 the tighter side decides: 400 wide allows a height of 400 * 3 / 4 = 300, leaving 180 / 2
// = 90 above.
TEST(WindowLayout, CanvasRectKeepsWholeScalesAndTheAspect) {
  const RectCase cases[] = {
      {640, 480, {0, 0, 640, 480}},
      {1920, 1080, {320, 60, 1280, 960}},  // scale 2, centred
      {1000, 480, {180, 0, 640, 480}},
      {640, 700, {0, 110, 640, 480}},
      {1279, 959, {319, 239, 640, 480}},  // not yet room for scale 2
      {1280, 960, {0, 0, 1280, 960}},
      // Smaller than the canvas: the largest 4:3 rectangle.
      {320, 240, {0, 0, 320, 240}},
      {400, 480, {0, 90, 400, 300}},
      {640, 240, {160, 0, 320, 240}},
      {0, 0, {}},
      {-5, 100, {}},
  };
  for (const RectCase& c : cases) {
    EXPECT_EQ(CanvasRect(c.width, c.height), c.expected) << c.width << " x " << c.height;
  }
}

// A request of 0 lets the function choose the largest whole scale that fits: for 2560 x 1440 the
// quotients are 4 and 3, so 3, while 1400 lines hold only 2. 3840 x 2100 would fit 4 but is held
// to 3. A scale that was asked for is kept, even 2 on 800 x 600, where 1280 x 960 has no room.
TEST(WindowLayout, ChooseScale) {
  const struct {
    int requested, width, height, expected;
  } cases[] = {
      {0, 800, 600, 1},   {0, 1366, 728, 1},  {0, 1920, 1040, 2},
      {0, 2560, 1400, 2}, {0, 2560, 1440, 3}, {0, 3840, 2100, 3},  // at most 3 by default
      {0, 600, 400, 1},                                            // never below 1
      {1, 3840, 2160, 1}, {2, 800, 600, 2},   {4, 3840, 2160, 4},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ChooseScale(c.requested, c.width, c.height), c.expected)
        << c.requested << " " << c.width << "x" << c.height;
  }
}

}  // namespace
}  // namespace qv::window
