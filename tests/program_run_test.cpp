// One run from start to exit status (Program), over a host that records what it is asked and
// a fake view: what a refusal, the screens' end and an exception out of them each lead to.

#include <gtest/gtest.h>

#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "console/console.h"
#include "fake_view.h"
#include "program/program.h"

namespace qv {
namespace {

// The fake view, and what it throws at the first wait for a key (nothing: none).
class ThrowingView : public test::FakeView {
 public:
  enum class Throw { Nothing, OutOfMemory, Error };
  Throw what = Throw::Nothing;
  void WaitForKey(KeyBuffer& keys) override {
    if (what == Throw::OutOfMemory) throw std::bad_alloc();
    if (what == Throw::Error) throw std::runtime_error("the view broke");
    FakeView::WaitForKey(keys);
  }
};

// Each call the run makes, with the view's restores at that moment; its own answers set by
// the test.
class RecordingHost final : public Program::Host {
 public:
  std::optional<ProgramOutcome> refuseAtCheck;
  std::optional<ProgramOutcome> refuseAtOpen;
  ThrowingView view;
  std::optional<Console> console;
  std::vector<std::string> calls;
  ProgramOutcome ended;

  bool Check(ProgramOutcome& refused) override {
    calls.push_back("Check");
    if (!refuseAtCheck) return true;
    refused = *refuseAtCheck;
    return false;
  }
  Console* Open(Program&, ProgramOutcome& refused) override {
    calls.push_back("Open");
    if (refuseAtOpen) {
      refused = *refuseAtOpen;
      return nullptr;
    }
    return &console.emplace(view);
  }
  int Leave(const Console&, const ProgramOutcome& outcome) override {
    calls.push_back("Leave after " + std::to_string(view.restores) + " restore");
    ended = outcome;
    return 40 + outcome.status;
  }
  int End(const ProgramOutcome& outcome) override {
    calls.push_back("End after " + std::to_string(view.restores) + " restore");
    ended = outcome;
    return 50 + outcome.status;
  }
};

TEST(ProgramRun, TheScreensEndWithWhatTheRunLeavesOnceTheDisplayIsGivenBack) {
  RecordingHost host;
  host.view.Type("\n9\n\n");  // the title, any other key at the main menu, the closing screen
  Program program(host);
  EXPECT_EQ(program.Run(), 40);
  EXPECT_EQ(host.calls, (std::vector<std::string>{"Check", "Open", "Leave after 1 restore"}));
  EXPECT_EQ(host.ended.status, 0);
  EXPECT_EQ(host.ended.report, "");
}

TEST(ProgramRun, ARefusalEndsItBeforeAnythingOpens) {
  RecordingHost host;
  host.refuseAtCheck = Refusal("no script");
  EXPECT_EQ(Program(host).Run(), 52);
  EXPECT_EQ(host.calls, (std::vector<std::string>{"Check", "End after 0 restore"}));
  EXPECT_EQ(host.ended.report, "quadrivox: no script");

  RecordingHost noView;
  noView.refuseAtOpen = Refusal("no display");
  EXPECT_EQ(Program(noView).Run(), 52);
  EXPECT_EQ(noView.calls, (std::vector<std::string>{"Check", "Open", "End after 0 restore"}));
  EXPECT_EQ(noView.ended.report, "quadrivox: no display");
}

TEST(ProgramRun, AnExceptionOutOfTheScreensIsReportedOnceTheDisplayIsGivenBack) {
  struct Case {
    ThrowingView::Throw what;
    ProgramOutcome outcome;
  } cases[] = {
      {ThrowingView::Throw::OutOfMemory, {0, "Out of memory"}},
      {ThrowingView::Throw::Error, {1, "quadrivox: the view broke"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.outcome.report);
    RecordingHost host;
    host.view.what = c.what;
    EXPECT_EQ(Program(host).Run(), 50 + c.outcome.status);
    EXPECT_EQ(host.calls, (std::vector<std::string>{"Check", "Open", "End after 1 restore"}));
    EXPECT_EQ(host.ended.status, c.outcome.status);
    EXPECT_EQ(host.ended.report, c.outcome.report);
  }
}

}  // namespace
}  // namespace qv
