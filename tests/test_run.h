#pragma once
// The program run in this process, its keys typed by the fake device: the screen it ends on,
// its outcome, and the device's counts (bells, pauses, restores) to look at afterwards.

#include <string_view>

#include "console/console.h"
#include "fake_view.h"
#include "shell/shell.h"

namespace qv::test {

struct TestRun {
  FakeView device;
  Console console{device};
  ProgramOutcome outcome;

  // Nothing runs yet: set the device up (keys, refusals), then call Run.
  TestRun() = default;
  // Types `keys` ('\n' is Enter) and runs the program from its title screen.
  explicit TestRun(std::string_view keys, const CalculatorGroups& groups = {}) {
    device.Type(keys);
    Run(groups);
  }

  // From the title screen, or from `first` (a test starts at the screen it looks at).
  void Run(const CalculatorGroups& groups = {}) { outcome = RunProgram(console, groups); }
  void Run(const ShellScreen& first, const CalculatorGroups& groups = {}) {
    outcome = RunScreens(console, groups, first);
  }

  const Screen& screen() const { return console.screen(); }
};

}  // namespace qv::test
