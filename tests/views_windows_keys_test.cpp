// Windows' key reports into the PC keyboard: which virtual key with which "enhanced" bit is
// which PC key, and which shift state is which modifiers (AltGr is neither Ctrl nor Alt).
#include <gtest/gtest.h>
#include <windows.h>

#include "views/windows/windows_keys.h"

namespace qv {
namespace {

using K = PcKey::Kind;

TEST(WindowsKeys, VirtualKeysAreThePcKeys) {
  const struct {
    unsigned vk;
    bool enhanced;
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
    EXPECT_EQ(got.kind, c.expected.kind) << "vk " << c.vk << (c.enhanced ? " enhanced" : "");
    EXPECT_EQ(got.n, c.expected.n) << "vk " << c.vk;
    EXPECT_EQ(got.grey, c.expected.grey) << "vk " << c.vk;
  }
}

TEST(WindowsKeys, ShiftStatesAreTheModifiers) {
  const struct {
    unsigned long state;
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
    EXPECT_EQ(m.ctrl, c.ctrl) << std::hex << c.state;
    EXPECT_EQ(m.alt, c.alt) << std::hex << c.state;
    EXPECT_EQ(m.shift, c.shift) << std::hex << c.state;
    EXPECT_EQ(m.numLock, c.numLock) << std::hex << c.state;
  }
}

}  // namespace
}  // namespace qv
