// The end of a run after an error or a break: the report's text and place, the exit pause,
// the display given back.

#include <gtest/gtest.h>

#include "../tests/fake_device.h"
#include "../tests/screen_rows.h"
#include "console/console.h"
#include "console/extended.h"
#include "console/report.h"
#include "shell/shell.h"

namespace qv {
namespace {

using test::FakeDevice;
using test::TextRow;

TEST(ReportText, PiecesInOrderWithFourHexDigitsEach) {
  struct Case {
    std::uint16_t number;
    Location where;
    const char* expected;
  } cases[] = {
      {11,
       {0x10, 0x7},
       "Division by zero in line No line number in module ZORVANT  at address 0010:0007"},
      {6,
       {0x0A1F, 0x9F51},
       "Overflow in line No line number in module ZORVANT  at address 0A1F:9F51"},
      {5,
       {0, 0},
       "Illegal function call in line No line number in module ZORVANT  at address 0000:0000"},
      {42,
       {0xFFFF, 1},
       "Unprintable error in line No line number in module ZORVANT  at address FFFF:0001"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ReportText(RunError(c.number), c.where), c.expected) << c.number;
  }
  EXPECT_EQ(ReportText(RunError::Break(), {1, 2}), "*Break*");
}

// A calculation-like screen for the report layout: two answers on rows 13 and 14, then the
// division of the first by the second, stored as a Single.
class DivideScreen final : public ShellScreen {
 public:
  DivideScreen() : ShellScreen(0x77) {}
  const ShellScreen* Run(Session& session) const override {
    Console& c = session.console;
    StartScreen(c, FrameKind::StandardFrame);
    c.PlaceCursor(13, 10);
    double a =
        c.LineInput("What is the divisor", PromptForm::QuestionMark, FieldKind::Double).number;
    c.PlaceCursor(14, 10);
    double b =
        c.LineInput("What is the dividend", PromptForm::QuestionMark, FieldKind::Double).number;
    c.BeginStep();
    StoreSingle(Widen(a) / Widen(b));
    c.PlaceCursor(16, 9);
    c.PrintLine("no error");
    return nullptr;
  }
};

struct TestRun {
  FakeDevice device;
  std::unique_ptr<Console> console;
  ProgramOutcome outcome;
  void Start(const ShellScreen& first) {
    console = std::make_unique<Console>(device);
    outcome = RunScreens(*console, CalculatorGroups{}, first);
  }
};

TEST(ErrorReport, DivisionByZeroLayoutPauseAndRestore) {
  TestRun run;
  run.device.Type("5\n0\nx");
  run.Start(DivideScreen());
  const Screen& s = run.console->screen();
  std::string report = TextRow(s, 16);
  EXPECT_EQ(report.rfind(
                "Division by zero in line No line number in module ZORVANT  at address 0077:", 0),
            0u)
      << report;
  EXPECT_EQ(
      report.size(),
      std::string("Division by zero in line No line number in module ZORVANT  at address 0077:0000")
          .size());
  EXPECT_EQ(TextRow(s, 17), "");
  EXPECT_EQ(TextRow(s, 18), "Hit any key to return to system");
  EXPECT_EQ(run.outcome.status, 0);
  EXPECT_EQ(run.outcome.report, report);
  EXPECT_EQ(run.device.restores, 1);
  EXPECT_FALSE(s.InGraphicsMode());
  EXPECT_TRUE(run.device.script.empty());  // the one key ended the pause
}

TEST(ErrorReport, InvalidOperationAndOverflowClasses) {
  struct Case {
    const char* keys;
    const char* message;
  } cases[] = {
      {"0\n0\nx", "Overflow in line"},       // invalid operation decides over division by zero
      {"1E+300\n1\nx", "Overflow in line"},  // the quotient does not fit a Single
  };
  for (const Case& c : cases) {
    TestRun run;
    run.device.Type(c.keys);
    run.Start(DivideScreen());
    EXPECT_EQ(TextRow(run.console->screen(), 16).rfind(c.message, 0), 0u) << c.keys;
    EXPECT_EQ(run.outcome.status, 0);
  }
}

TEST(ErrorReport, KeyTypedBeforeThePauseLineDoesNotEndIt) {
  // A screen that leaves a key in the type-ahead buffer, then fails.
  class Failing final : public ShellScreen {
   public:
    Failing() : ShellScreen(0x78) {}
    const ShellScreen* Run(Session& session) const override {
      session.console.SetGraphicsMode();
      session.console.keys().Push(CharKey('k'));
      RaiseRunError(kOverflowError);
    }
  };
  TestRun waiting;  // no further key: the pause is still waiting when the keys run out
  waiting.Start(Failing());
  EXPECT_EQ(waiting.outcome.status, 3);
  EXPECT_EQ(waiting.device.restores, 1);

  TestRun ended;
  ended.device.Type("z");
  ended.Start(Failing());
  EXPECT_EQ(ended.outcome.status, 0);
  EXPECT_EQ(ended.device.pauses, 1);
}

TEST(BreakReport, RightAfterTheTypedTextPauseOnTheNextRow) {
  TestRun run;
  run.device.Type("\n12").Break().Type("x");
  run.Start(TitleScreen());
  const Screen& s = run.console->screen();
  EXPECT_EQ(TextRow(s, 26, 10), "Enter your choice now? 12*Break*");
  EXPECT_EQ(TextRow(s, 27), "Hit any key to return to system");
  EXPECT_EQ(run.outcome.status, 0);
  EXPECT_EQ(run.outcome.report, "*Break*");
  EXPECT_EQ(run.device.restores, 1);
}

TEST(BreakReport, PendingBreakEndsTheProgramAtTheNextStep) {
  // A break requested between steps (not while waiting for a key) is acted on by the next
  // console operation, before it draws anything.
  class Drawing final : public ShellScreen {
   public:
    Drawing() : ShellScreen(0x79) {}
    const ShellScreen* Run(Session& session) const override {
      Console& c = session.console;
      c.SetGraphicsMode();
      c.PlaceCursor(3, 4);
      c.PrintText("ab");
      c.keys().RequestBreak();
      c.PrintText("cd");
      return nullptr;
    }
  };
  TestRun run;
  run.device.Type("x");
  run.Start(Drawing());
  EXPECT_EQ(TextRow(run.console->screen(), 3, 4), "ab*Break*");
  EXPECT_EQ(run.outcome.status, 0);
}

}  // namespace
}  // namespace qv
