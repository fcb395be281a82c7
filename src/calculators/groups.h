#pragma once
// The calculator screens reached from the main menu. The main menu opens four groups (area or
// volume, miscellaneous geometry, simple math, conversions); the first leads on to the volumes
// and the areas. Each of the five files is a constant table of its menus and calculations.

#include <array>
#include <cstddef>
#include <cstdint>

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

// Each file numbers its screens (reports show a screen's id) in a block of sixteen ids of its
// own, from FirstId; the shell's own screens are numbered below the first block.
enum class Group : std::uint16_t { AreaOrVolume = 1, Areas, MiscGeometry, SimpleMath, Conversions };
inline constexpr std::uint16_t kGroupIds = 16;
constexpr std::uint16_t FirstId(Group group) {
  return static_cast<std::uint16_t>(static_cast<std::uint16_t>(group) * kGroupIds);
}

// Whether every screen of a file's menu tables (the menus and their calculations) has an id of
// the file's block, and no two the same. Checked in each file with static_assert, so that a
// calculation added to a full block, or a menu numbered into another's, does not compile.
template <typename... Tables>
constexpr bool IdsFitGroup(Group group, const Tables&... tables) {
  std::array<std::uint16_t, kGroupIds> ids{};
  std::size_t count = 0;
  bool fits = true;
  const auto add = [&](std::uint16_t id) {
    if (id < FirstId(group) || id >= FirstId(group) + kGroupIds) fits = false;
    for (std::size_t i = 0; i < count; ++i) {
      if (ids[i] == id) fits = false;
    }
    if (fits) ids[count++] = id;
  };
  const auto addTable = [&](const auto& table) {
    add(table.id);
    for (const MenuOption& option : table.options) {
      if (!option.opensMenu) add(option.calculation.Id());
    }
  };
  (addTable(tables), ...);
  return fits;
}
}  // namespace calc

// The four groups the main menu opens.
inline CalculatorGroups AllCalculatorGroups() {
  return {&calc::kAreaOrVolumeMenu, &calc::kMiscGeometryMenu, &calc::kSimpleMathMenu,
          &calc::kConversionMenu};
}

}  // namespace qv
