#pragma once
// The modifier sets the keyboard tables are written with (Ctrl, Alt, Shift, Num Lock).

#include "console/input/keyboard.h"

namespace qv::test {

inline constexpr PcModifiers kNone{};
inline constexpr PcModifiers kCtrl{true, false, false, false};
inline constexpr PcModifiers kAlt{false, true, false, false};
inline constexpr PcModifiers kShift{false, false, true, false};
inline constexpr PcModifiers kCtrlAlt{true, true, false, false};
inline constexpr PcModifiers kCtrlShift{true, false, true, false};
inline constexpr PcModifiers kAltShift{false, true, true, false};
inline constexpr PcModifiers kNumLock{false, false, false, true};
inline constexpr PcModifiers kShiftNumLock{false, false, true, true};

}  // namespace qv::test
