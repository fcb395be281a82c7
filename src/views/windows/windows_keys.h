#pragma once
// Windows' key reports as a PC keyboard reads them, for the console and the window: a virtual-key
// code with its "enhanced" bit (the grey keys and the number pad's Enter) and the shift state.

#include "console/input/keyboard.h"

namespace qv::windows {

// The PC key of a virtual-key code (VK_...). `enhanced` tells the grey editing keys from the
// number pad's (which report the same codes with Num Lock off), and the number pad's Enter
// from the main one. Letters and digits by their virtual keys, so the keyboard layout applies.
PcKey PcKeyFor(unsigned virtualKey, bool enhanced);

// The shift keys as the console reports them (dwControlKeyState: the *_PRESSED bits and
// NUMLOCK_ON). Right Alt together with left Ctrl is AltGr, which types characters: neither.
PcModifiers ModifiersFor(unsigned long controlKeyState);

}  // namespace qv::windows
