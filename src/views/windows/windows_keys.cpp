/*
 * Turns Windows' virtual-key codes and shift-state bits into the keys and modifiers PcKeyboard
 * takes. A key press goes through both functions, its code through PcKeyFor and its state bits
 * through ModifiersFor. Neither keeps any state, so the console and the window can share them.
 */
#include "views/windows/windows_keys.h"

#include <windows.h>

namespace qv::windows {

PcKey PcKeyFor(unsigned virtualKey, bool enhanced) {
  using K = PcKey::Kind;
  const unsigned vk = virtualKey;
  // Virtual-key codes of letters are the upper-case ASCII codes: 'Q' gives 'q', whatever the shift
  // state.
  if (vk >= 'A' && vk <= 'Z') return {K::Letter, static_cast<int>(vk - 'A' + 'a')};
  if (vk >= '0' && vk <= '9') return {K::Digit, static_cast<int>(vk - '0')};
  if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9)
    return {K::KeypadDigit, static_cast<int>(vk - VK_NUMPAD0)};
  if (vk >= VK_F1 && vk <= VK_F24) return {K::Function, static_cast<int>(vk - VK_F1 + 1)};
  // The editing keys: grey when enhanced, else the number pad's with Num Lock off.
  struct Editing {
    unsigned vk;
    Key grey;
    int keypad;  // the digit on the number pad's key; -1: its period
  };
  static constexpr Editing kEditing[] = {
      {VK_INSERT, Key::Ins, 0},  {VK_END, Key::End, 1},   {VK_DOWN, Key::Down, 2},
      {VK_NEXT, Key::PgDn, 3},   {VK_LEFT, Key::Left, 4}, {VK_RIGHT, Key::Right, 6},
      {VK_HOME, Key::Home, 7},   {VK_UP, Key::Up, 8},     {VK_PRIOR, Key::PgUp, 9},
      {VK_DELETE, Key::Del, -1},
  };
  // VK_HOME gives the grey Home when enhanced, else KeypadDigit 7, the same as VK_NUMPAD7, so Num
  // Lock does not change which key is reported.
  for (const Editing& e : kEditing) {
    if (e.vk != vk) continue;
    if (enhanced) return GreyKey(e.grey);
    return e.keypad < 0 ? PcKey{K::KeypadPeriod, 0} : PcKey{K::KeypadDigit, e.keypad};
  }
  switch (vk) {
    case VK_CLEAR:  // the number pad's 5 with Num Lock off
      return {K::KeypadDigit, 5};
    case VK_DECIMAL:
      return {K::KeypadPeriod, 0};
    case VK_RETURN:
      return {enhanced ? K::KeypadEnter : K::Enter, 0};
    case VK_ESCAPE:
      return {K::Esc, 0};
    case VK_BACK:
      return {K::Backspace, 0};
    case VK_TAB:
      return {K::Tab, 0};
    case VK_PAUSE:
      return {K::Pause, 0};
    case VK_SCROLL:
      return {K::ScrollLock, 0};
    case VK_CANCEL:  // Ctrl+Pause (Ctrl+Break)
      return {K::Cancel, 0};
    case VK_OEM_4:
      return {K::LeftBracket, 0};
    case VK_OEM_5:
      return {K::Backslash, 0};
    case VK_OEM_6:
      return {K::RightBracket, 0};
    case VK_OEM_MINUS:
      return {K::Minus, 0};
    default:
      // An empty PcKey stands for a code with no entry here.
      return {};
  }
}

PcModifiers ModifiersFor(unsigned long state) {
  PcModifiers m;
  // Without this, a character typed with AltGr would look like a Ctrl+Alt combination. While both
  // bits are set, the other Ctrl and Alt are ignored too.
  const bool altGr = (state & RIGHT_ALT_PRESSED) != 0 && (state & LEFT_CTRL_PRESSED) != 0;
  m.ctrl = !altGr && (state & (LEFT_CTRL_PRESSED | RIGHT_CTRL_PRESSED)) != 0;
  m.alt = !altGr && (state & (LEFT_ALT_PRESSED | RIGHT_ALT_PRESSED)) != 0;
  m.shift = (state & SHIFT_PRESSED) != 0;
  m.numLock = (state & NUMLOCK_ON) != 0;
  return m;
}

}  // namespace qv::windows
