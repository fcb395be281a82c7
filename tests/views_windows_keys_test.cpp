// Windows' key reports into the PC keyboard: which virtual key with which "enhanced" bit is
// which PC key, which shift state is which modifiers (AltGr is neither Ctrl nor Alt), and what
// a console's input records type.
#include <gtest/gtest.h>
#include <windows.h>

#include <vector>

#include "views/windows/console_input.h"
#include "views/windows/windows_keys.h"

namespace qv {
namespace {

using K = PcKey::Kind;

// Each row is checked on its own: PcKeyFor gets the virtual key and the enhanced bit, with no
// shift state and no character. Letters come out in lower case, so 'A' gives n = 'a', while digits
// give their value, so '0' gives n = 0 and not the character code.
TEST(WindowsKeys, VirtualKeysAreThePcKeys) {
  const struct {
    unsigned vk;
    // The same virtual key can be two PC keys, and this bit alone tells them apart. VK_HOME with
    // it is the grey Home, without it the pad's 7. For VK_RETURN the sense is reversed: there the
    // enhanced one is the pad's Enter.
    bool enhanced;
    // An empty PcKey{} is expected for a key that counts as no PC key by itself, such as Shift or
    // the left Windows key.
    PcKey expected;
  } cases[] = {
      {'A', false, {K::Letter, 'a'}},
      {'Z', false, {K::Letter, 'z'}},
      {'0', false, {K::Digit, 0}},
      {'9', false, {K::Digit, 9}},
      {VK_NUMPAD7, false, {K::KeypadDigit, 7}},
      {VK_F1, false, {K::Function, 1}},
      {VK_F12, false, {K::Function, 12}},
      // The grey editing keys are enhanced; the number pad's (Num Lock off) are not.
      {VK_HOME, true, GreyKey(Key::Home)},
      {VK_HOME, false, {K::KeypadDigit, 7}},
      {VK_PRIOR, true, GreyKey(Key::PgUp)},
      {VK_NEXT, false, {K::KeypadDigit, 3}},
      {VK_INSERT, false, {K::KeypadDigit, 0}},
      {VK_DELETE, true, GreyKey(Key::Del)},
      {VK_DELETE, false, {K::KeypadPeriod, 0}},
      {VK_CLEAR, false, {K::KeypadDigit, 5}},
      {VK_DECIMAL, false, {K::KeypadPeriod, 0}},
      {VK_RETURN, false, {K::Enter, 0}},
      {VK_RETURN, true, {K::KeypadEnter, 0}},
      {VK_ESCAPE, false, {K::Esc, 0}},
      {VK_BACK, false, {K::Backspace, 0}},
      {VK_TAB, false, {K::Tab, 0}},
      {VK_CANCEL, true, {K::Cancel, 0}},
      {VK_PAUSE, false, {K::Pause, 0}},
      {VK_SCROLL, false, {K::ScrollLock, 0}},
      {VK_OEM_4, false, {K::LeftBracket, 0}},
      {VK_OEM_5, false, {K::Backslash, 0}},
      {VK_OEM_6, false, {K::RightBracket, 0}},
      {VK_OEM_MINUS, false, {K::Minus, 0}},
      {VK_SHIFT, false, {}},
      {VK_LWIN, true, {}},
  };
  for (const auto& c : cases) {
    const PcKey got = windows::PcKeyFor(c.vk, c.enhanced);
    // The row is named in the message because a failed expectation doesn't stop the loop, and the
    // later rows still run.
    EXPECT_EQ(got.kind, c.expected.kind) << "vk " << c.vk << (c.enhanced ? " enhanced" : "");
    EXPECT_EQ(got.n, c.expected.n) << "vk " << c.vk;
    EXPECT_EQ(got.grey, c.expected.grey) << "vk " << c.vk;
  }
}

TEST(WindowsKeys, ShiftStatesAreTheModifiers) {
  const struct {
    unsigned long state;
    // The rows fill these four by position. All are bool, so a change of their order compiles
    // silently and checks the wrong modifiers.
    bool ctrl, alt, shift, numLock;
  } cases[] = {
      {0, false, false, false, false},
      {LEFT_CTRL_PRESSED, true, false, false, false},
      {RIGHT_CTRL_PRESSED | SHIFT_PRESSED, true, false, true, false},
      {LEFT_ALT_PRESSED | NUMLOCK_ON, false, true, false, true},
      {RIGHT_ALT_PRESSED, false, true, false, false},
      // AltGr comes as right Alt with left Ctrl: it types characters.
      {RIGHT_ALT_PRESSED | LEFT_CTRL_PRESSED, false, false, false, false},
      {RIGHT_ALT_PRESSED | LEFT_CTRL_PRESSED | SHIFT_PRESSED, false, false, true, false},
  };
  for (const auto& c : cases) {
    const PcModifiers m = windows::ModifiersFor(c.state);
    // The state is printed in hexadecimal so that its bits can be read off: right Alt (1) with
    // left Ctrl (8) shows as 9, and with Shift (10) as 19.
    EXPECT_EQ(m.ctrl, c.ctrl) << std::hex << c.state;
    EXPECT_EQ(m.alt, c.alt) << std::hex << c.state;
    EXPECT_EQ(m.shift, c.shift) << std::hex << c.state;
    EXPECT_EQ(m.numLock, c.numLock) << std::hex << c.state;
  }
}

INPUT_RECORD KeyRecord(bool down, WORD vk, wchar_t c, DWORD state, WORD repeat = 1) {
  // Zeroed first, so the fields not set below, such as the scan code, are 0. Event is a union, and
  // EventType says which of its members holds the data.
  INPUT_RECORD r{};
  r.EventType = KEY_EVENT;
  r.Event.KeyEvent.bKeyDown = down ? TRUE : FALSE;
  r.Event.KeyEvent.wRepeatCount = repeat;
  r.Event.KeyEvent.wVirtualKeyCode = vk;
  r.Event.KeyEvent.uChar.UnicodeChar = c;
  r.Event.KeyEvent.dwControlKeyState = state;
  return r;
}
// The repeat count stays in a single record: Down('X', L'x', 0, 3) is one record that must type
// three keys.
INPUT_RECORD Down(WORD vk, wchar_t c = 0, DWORD state = 0, WORD repeat = 1) {
  return KeyRecord(true, vk, c, state, repeat);
}
// A release can carry a character too, as when Alt is let go after a composition on the number
// pad.
INPUT_RECORD Up(WORD vk, wchar_t c = 0, DWORD state = 0) {
  return KeyRecord(false, vk, c, state);
}
INPUT_RECORD Focus(bool gained) {
  INPUT_RECORD r{};
  r.EventType = FOCUS_EVENT;
  r.Event.FocusEvent.bSetFocus = gained ? TRUE : FALSE;
  return r;
}
INPUT_RECORD Resized() {
  INPUT_RECORD r{};
  r.EventType = WINDOW_BUFFER_SIZE_EVENT;
  // Columns, then rows. The size is arbitrary, as the record is only expected to type nothing.
  r.Event.WindowBufferSizeEvent.dwSize = {80, 30};
  return r;
}

// The console view and the line view read a console's records through this one keyboard.
TEST(WindowsConsoleKeys, RecordsTypeThePcKeys) {
  constexpr DWORD kAlt = LEFT_ALT_PRESSED;
  constexpr DWORD kCtrl = LEFT_CTRL_PRESSED;
  // This contains the kCtrl bit, so a test for Ctrl alone would also match AltGr.
  constexpr DWORD kAltGr = RIGHT_ALT_PRESSED | LEFT_CTRL_PRESSED;
  const struct {
    const char* what;
    // Fed in order to one keyboard, since a composition spans several records: with Alt held, 2, 4
    // and 8 make 248, which is the degree sign in code page 437.
    std::vector<INPUT_RECORD> records;
    std::vector<Key> keys;
    // False unless a row says otherwise, so every row but Ctrl+Break also checks that no break is
    // reported.
    bool breaks = false;
  } cases[] = {
      {"a letter", {Down('A', L'a'), Up('A', L'a')}, {CharKey('a')}},
      {"Shift with a letter", {Down('A', L'A', SHIFT_PRESSED)}, {CharKey('A')}},
      {"the degree sign as text", {Down(VK_OEM_2, L'\u00B0')}, {CharKey(248)}},
      {"text without a code-page-437 character", {Down('E', L'\u20AC', kAltGr)}, {Key::Refused}},
      {"AltGr types its character", {Down('Q', L'@', kAltGr)}, {CharKey('@')}},
      {"a repeated key", {Down('X', L'x', 0, 3)}, {CharKey('x'), CharKey('x'), CharKey('x')}},
      {"Enter, Backspace, Esc",
       {Down(VK_RETURN, L'\r'), Down(VK_BACK, L'\b'), Down(VK_ESCAPE, 27)},
       {Key::Enter, Key::Backspace, Key::Esc}},
      {"the grey keys",
       {Down(VK_LEFT, 0, ENHANCED_KEY), Down(VK_DELETE, 0, ENHANCED_KEY)},
       {Key::Left, Key::Del}},
      {"Ctrl with a grey key", {Down(VK_HOME, 0, kCtrl | ENHANCED_KEY)}, {Key::CtrlHome}},
      {"Shift+Tab", {Down(VK_TAB, L'\t', SHIFT_PRESSED)}, {Key::ShiftTab}},
      {"a function key", {Down(VK_F1)}, {FunctionKey(1)}},
      {"Alt with a letter", {Down(VK_MENU, 0, kAlt), Down('X', L'x', kAlt)}, {AltKey('X')}},
      // Ctrl+C is the editor's Ctrl+C, a key; Ctrl+Break is the break itself.
      {"Ctrl+C", {Down('C', 3, kCtrl)}, {CharKey(3)}},
      {"Ctrl+Break", {Down(VK_CANCEL, 3, kCtrl | ENHANCED_KEY)}, {}, true},
      // Alt with the number pad: one character when Alt is let go, not the console's own
      // composition that comes with the release.
      {"Alt+248 on the number pad",
       {Down(VK_MENU, 0, kAlt), Down(VK_NUMPAD2, 0, kAlt | NUMLOCK_ON), Up(VK_NUMPAD2, 0, kAlt),
        Down(VK_NUMPAD4, 0, kAlt), Down(VK_NUMPAD8, 0, kAlt), Up(VK_MENU, L'\u00B0')},
       {CharKey(248)}},
      {"focus lost while composing",
       {Down(VK_MENU, 0, kAlt), Down(VK_NUMPAD6, 0, kAlt), Focus(false), Up(VK_MENU, L'\u00F7')},
       {}},
      {"records that are no key", {Focus(true), Resized(), Up('A', L'a'), Down(VK_SHIFT)}, {}},
  };
  for (const auto& c : cases) {
    // A new keyboard for each row, so that an Alt composition or a held key left by one row can't
    // change what the next one types.
    windows::ConsoleKeys keyboard;
    std::vector<Key> typed;
    bool breaks = false;
    for (const INPUT_RECORD& r : c.records) keyboard.Take(r, typed, breaks);
    // Compares number and order as well as values, so a character typed twice fails, as would
    // happen if the release in the Alt+248 row added its own degree sign to the composed one.
    EXPECT_EQ(typed, c.keys) << c.what;
    EXPECT_EQ(breaks, c.breaks) << c.what;
  }
}

}  // namespace
}  // namespace qv
