#pragma once
// Where the page runs: nothing to check, the browser view, and the end told to the page, which
// then waits until it is asked to start again. Built into the page only.

#include <memory>
#include <optional>

#include "console/console.h"
#include "console/view.h"
#include "program/program.h"

namespace qv {

class PageHost final : public Program::Host {
 public:
  bool Check(ProgramOutcome&) override { return true; }
  Console* Open(Program& program, ProgramOutcome& refused) override;
  int Leave(const Console&, const ProgramOutcome& outcome) override { return End(outcome); }
  int End(const ProgramOutcome& outcome) override;

  // The console from the view's opening until the page has been told the end; else null.
  const Console* console() const { return shown_; }

 private:
  std::unique_ptr<View> view_;
  std::optional<Console> console_;
  const Console* shown_ = nullptr;
};

}  // namespace qv
