// A run from start to exit status, and the texts it ends with, for every entry point.

#include "program/program.h"

#include <cstdlib>
#include <exception>
#include <new>
#include <string>

#include "calculators/groups.h"
#include "console/numbers/extended.h"

namespace qv {

ProgramOutcome Refusal(const std::string& why) {
  return {kRefusedStatus, "quadrivox: " + why};
}

ProgramOutcome Failure(const std::exception& e) {
  if (dynamic_cast<const std::bad_alloc*>(&e) != nullptr) return {0, "Out of memory"};
  return {1, std::string("quadrivox: ") + e.what()};
}

int Program::Run() {
  ProgramOutcome outcome;
  // The key script is checked whole before anything runs.
  if (!host_.Check(outcome)) return host_.End(outcome);
  if (!fp::Initialise()) {
    return host_.End(
        {kFloatingPointNotLoaded, "run-time error R6002\n- floating point not loaded"});
  }
  Console* console = host_.Open(*this, outcome);
  if (console == nullptr) return host_.End(outcome);

  console_ = console;
  bool failed = false;
  try {
    outcome = RunProgram(*console, AllCalculatorGroups());
  } catch (const std::exception& e) {
    outcome = Failure(e);
    failed = true;
  } catch (...) {
    // Nothing the program throws: it ends as it would have, the display given back first.
    console->RestoreDisplay();
    std::terminate();
  }
  console_ = nullptr;
  console->RestoreDisplay();
  // Told while the console is there: the page still shows its screen.
  return failed ? host_.End(outcome) : host_.Leave(*console, outcome);
}

void Program::EndOnDisplayLoss(const std::string& what) {
  host_.End(Refusal(what));
  if (console_ != nullptr) host_.Leave(*console_, {});
  std::exit(kRefusedStatus);
}

}  // namespace qv
