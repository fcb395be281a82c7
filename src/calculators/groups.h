#pragma once
#include "shell/shell.h"

namespace qv {

const ShellScreen& AreaOrVolumeMenu();
const ShellScreen& AreaMenu();
const ShellScreen& MiscGeometryMenu();
const ShellScreen& SimpleMathMenu();
const ShellScreen& ConversionMenu();

// The four groups the main menu opens.
CalculatorGroups AllCalculatorGroups();

}  // namespace qv
