#pragma once
// The calculator screens reached from the main menu: five groups, each a constant table of its
// calculations with the menus that lead to them.

#include "shell/shell.h"

namespace qv {

namespace calc {
// The menus opened from outside their own file: each group's first menu, and the area menu,
// which the area-or-volume chooser opens.
extern const MenuScreen kAreaOrVolumeMenu;
extern const MenuScreen kAreaMenu;
extern const MenuScreen kMiscGeometryMenu;
extern const MenuScreen kSimpleMathMenu;
extern const MenuScreen kConversionMenu;
}  // namespace calc

// The four groups the main menu opens.
inline CalculatorGroups AllCalculatorGroups() {
  return {&calc::kAreaOrVolumeMenu, &calc::kMiscGeometryMenu, &calc::kSimpleMathMenu,
          &calc::kConversionMenu};
}

}  // namespace qv
