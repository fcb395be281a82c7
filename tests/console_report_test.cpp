// The end of a run after an error or a break: the report's text and place, the exit pause,
// the display given back.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/numbers/extended.h"
#include "console/report.h"
#include "fake_view.h"
#include "screen_rows.h"
#include "shell/shell.h"
#include "test_run.h"

namespace qv {
namespace {

using test::FakeView;
using test::TestRun;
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

TEST(MessageTable, KnownNumbersHaveTheirTextAndAllOthersAreUnprintable) {
  struct Case {
    std::uint16_t number;
    const char* text;
  } cases[] = {
      {5, "Illegal function call"}, {6, "Overflow"},
      {11, "Division by zero"},     {255, "Unprintable error"},
      {0, "Unprintable error"},     {1, "Unprintable error"},
      {4, "Unprintable error"},     {7, "Unprintable error"},
      {10, "Unprintable error"},    {12, "Unprintable error"},
      {254, "Unprintable error"},   {256, "Unprintable error"},
      {261, "Unprintable error"},   {65535, "Unprintable error"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MessageText(c.number), c.text) << c.number;
    EXPECT_STREQ(RunError(c.number).what(), c.text) << c.number;
  }
  EXPECT_STREQ(RunError::Break().what(), "*Break*");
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

TEST(ErrorReport, DivisionByZeroLayoutPauseAndRestore) {
  TestRun run;
  run.device.Type("5\n0\nx");
  run.Run(DivideScreen());
  const Screen& s = run.console.screen();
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
    run.Run(DivideScreen());
    EXPECT_EQ(TextRow(run.console.screen(), 16).rfind(c.message, 0), 0u) << c.keys;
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
  waiting.Run(Failing());
  EXPECT_EQ(waiting.outcome.status, 3);
  EXPECT_EQ(waiting.device.restores, 1);

  TestRun ended;
  ended.device.Type("z");
  ended.Run(Failing());
  EXPECT_EQ(ended.outcome.status, 0);
  EXPECT_EQ(ended.device.pauses, 1);
}

TEST(BreakReport, RightAfterTheTypedTextPauseOnTheNextRow) {
  TestRun run;
  run.device.Type("\n12").Break().Type("x");
  run.Run(TitleScreen());
  const Screen& s = run.console.screen();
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
  run.Run(Drawing());
  EXPECT_EQ(TextRow(run.console.screen(), 3, 4), "ab*Break*");
  EXPECT_EQ(run.outcome.status, 0);
}

// ---- Where the report stands ----

// Leaves the cursor at a chosen place (after printing `text` there), then fails with `number`.
class FailAtCursor final : public ShellScreen {
 public:
  FailAtCursor(int row, int column, std::string_view text, std::uint16_t number)
      : ShellScreen(0x7A), row_(row), column_(column), text_(text), number_(number) {}
  const ShellScreen* Run(Session& session) const override {
    Console& c = session.console;
    c.SetGraphicsMode();
    c.PlaceCursor(row_, column_);
    c.PrintText(text_);
    RaiseRunError(number_);
  }

 private:
  int row_, column_;
  std::string_view text_;
  std::uint16_t number_;
};

struct PlacementCase {
  const char* name;
  int row, column;
  const char* text;
  std::uint16_t number;
  int textRow;    // where `text` stands once everything is written (scrolling moves it)
  int reportRow;  // the report's first row
  int pauseRow;   // "Hit any key to return to system"
};

TEST(ErrorReport, StartsOneRowBelowTheCursorWithTheRowsBetweenLeftAlone) {
  const PlacementCase cases[] = {
      {"mid-row", 15, 20, "abc", 11, 15, 16, 18},
      // The text ends in column 80: the pending wrap still counts as the row of the text.
      {"pending wrap", 10, 71, "0123456789", 11, 10, 11, 13},
      // 84 characters: the report runs on into row 17, the empty row follows it.
      {"long message", 15, 1, "abc", 5, 15, 16, 19},
      // At the bottom every line break scrolls the window: four of them here.
      {"bottom row", 29, 1, "xyz", 6, 25, 26, 28},
  };
  for (const PlacementCase& c : cases) {
    TestRun run;
    run.device.Type("k");
    run.Run(FailAtCursor(c.row, c.column, c.text, c.number));
    const Screen& s = run.console.screen();
    EXPECT_EQ(TextRow(s, c.textRow, c.column), c.text) << c.name;
    const std::string message(MessageText(c.number));
    std::string report = TextRow(s, c.reportRow);
    EXPECT_EQ(report.rfind(message + " in line No line number", 0), 0u) << c.name << ": " << report;
    int next = c.reportRow + 1;
    if (report.size() == 80) report += TextRow(s, next++);
    EXPECT_EQ(report, run.outcome.report) << c.name;
    EXPECT_EQ(TextRow(s, next), "") << c.name;
    EXPECT_EQ(next + 1, c.pauseRow) << c.name;
    EXPECT_EQ(TextRow(s, c.pauseRow), "Hit any key to return to system") << c.name;
    // The line break after the key leaves the cursor at column 1 below the pause line.
    EXPECT_EQ(s.Row(), std::min(c.pauseRow + 1, 29)) << c.name;
    EXPECT_EQ(s.Column(), 1) << c.name;
    for (int row = c.textRow + 1; row < c.reportRow; ++row) {
      EXPECT_EQ(TextRow(s, row), "") << c.name << " row " << row;
    }
    EXPECT_EQ(run.outcome.status, 0) << c.name;
  }
}

TEST(ErrorReport, NoGraphicsModeIsAnIllegalFunctionCallOnTheTitleScreen) {
  TestRun run;
  run.device.canEnterGraphics = false;
  run.device.Type("k");
  run.Run(TitleScreen());
  EXPECT_EQ(run.outcome.report.rfind(
                "Illegal function call in line No line number in module ZORVANT  at address ", 0),
            0u)
      << run.outcome.report;
  EXPECT_EQ(run.outcome.status, 0);
  EXPECT_EQ(run.device.pauses, 1);
  EXPECT_TRUE(run.device.script.empty());  // the exit pause took its key
  EXPECT_EQ(run.device.restores, 1);
  EXPECT_FALSE(run.device.graphics);
}

// ---- The location: which screen, which step ----

// The location part of a report: "SSSS:TTTT", checked for its form.
std::string LocationOf(const std::string& report) {
  constexpr std::string_view kAt = " at address ";
  const std::size_t at = report.rfind(kAt);
  if (at == std::string::npos) return "no location in: " + report;
  const std::string where = report.substr(at + kAt.size());
  const bool wellFormed =
      where.size() == 9 && where[4] == ':' && std::all_of(where.begin(), where.end(), [](char ch) {
        return ch == ':' || (ch >= '0' && ch <= '9') || (ch >= 'A' && ch <= 'F');
      });
  return wellFormed ? where : "malformed location: " + where;
}

// Places the cursor on rows 1, 2, ... and fails at placement `failAt` with an off-grid row.
class FailingPlacement final : public ShellScreen {
 public:
  FailingPlacement(std::uint16_t id, int failAt) : ShellScreen(id), failAt_(failAt) {}
  const ShellScreen* Run(Session& session) const override {
    Console& c = session.console;
    c.SetGraphicsMode();
    for (int step = 1; step <= 8; ++step) c.PlaceCursor(step == failAt_ ? 0 : step, 1);
    return nullptr;
  }

 private:
  int failAt_;
};

std::string FailingPlacementLocation(std::uint16_t id, int failAt) {
  TestRun run;
  run.device.Type("k");
  run.Run(FailingPlacement(id, failAt));
  EXPECT_EQ(run.outcome.report.rfind("Illegal function call in ", 0), 0u) << run.outcome.report;
  return LocationOf(run.outcome.report);
}

TEST(ReportLocation, DiffersBetweenStepsAndBetweenScreensAndIsTheSameForTheSameStep) {
  const std::string a3 = FailingPlacementLocation(0x60, 3);
  const std::string a5 = FailingPlacementLocation(0x60, 5);
  const std::string b3 = FailingPlacementLocation(0x61, 3);
  for (const std::string& where : {a3, a5, b3}) {
    EXPECT_EQ(where.size(), 9u) << where;
  }
  EXPECT_NE(a3, a5);
  EXPECT_NE(a3, b3);
  EXPECT_NE(a5, b3);
  EXPECT_EQ(FailingPlacementLocation(0x60, 3), a3);
  // The first number names the screen, the second the step within it.
  EXPECT_EQ(a3.substr(0, 4), "0060");
  EXPECT_EQ(b3.substr(0, 4), "0061");
  EXPECT_EQ(a3.substr(5), b3.substr(5));
}

// Two computations on one calculation screen: the square root of the first answer, then of the
// sum of both. Which one fails depends on the answers.
Extended RootOfSum(const CalcInputs& v) {
  return SquareRoot(Widen(v.input[0]) + Widen(v.input[1]));
}

const CalcScreen& TwoRoots() {
  static const CalcScreen screen(
      0x7B,
      {At(13, 10), Ask("First"), Compute(), At(15, 10), Item("Root"), ResultItem(), EndLine(),
       At(16, 10), Ask("Second"), Compute(), At(18, 10), Item("Root"), ResultItem(), EndLine()},
      RootOfSum);
  return screen;
}

TEST(ReportLocation, TwoFailingComputationsOfOneCalculationAreToldApart) {
  TestRun first;
  first.device.Type("-1\nk");
  first.Run(TwoRoots());
  TestRun second;
  second.device.Type("1\n-5\nk");
  second.Run(TwoRoots());
  for (const TestRun* run : {&first, &second}) {
    EXPECT_EQ(run->outcome.report.rfind("Illegal function call in ", 0), 0u) << run->outcome.report;
  }
  const std::string a = LocationOf(first.outcome.report);
  const std::string b = LocationOf(second.outcome.report);
  EXPECT_EQ(a.substr(0, 5), "007B:") << a;
  EXPECT_EQ(b.substr(0, 5), "007B:") << b;
  EXPECT_NE(a, b);
  // The second run printed the first root before it failed.
  EXPECT_EQ(TextRow(second.console.screen(), 15, 10), "Root 1");
}

// ---- StatementPoll before every console operation ----

struct ConsoleStep {
  const char* name;
  void (*run)(Console& c);
};

TEST(StatementPoll, EveryConsoleOperationActsOnABreakBeforeItDoesAnything) {
  const ConsoleStep steps[] = {
      {"SetGraphicsMode", [](Console& c) { c.SetGraphicsMode(); }},
      {"ClearScreen", [](Console& c) { c.ClearScreen(); }},
      {"PlaceCursor", [](Console& c) { c.PlaceCursor(20, 30); }},
      {"PlaceCursor off the grid", [](Console& c) { c.PlaceCursor(0, 0); }},
      {"PrintText", [](Console& c) { c.PrintText("text"); }},
      {"PrintLine", [](Console& c) { c.PrintLine("text"); }},
      {"LineEnd", [](Console& c) { c.LineEnd(); }},
      {"DrawLine", [](Console& c) { c.DrawLine(0, 0, 639, 0, 15); }},
      {"FillBox", [](Console& c) { c.FillBox(0, 0, 639, 479, 3); }},
      {"LineInput",
       [](Console& c) { c.LineInput("Prompt", PromptForm::QuestionMark, FieldKind::Text); }},
      {"BeginStep", [](Console& c) { c.BeginStep(); }},
  };
  for (const ConsoleStep& step : steps) {
    FakeView device;
    device.Type("typed ahead\n");
    Console console(device);
    console.SetGraphicsMode();
    console.PlaceCursor(7, 9);
    console.PrintText("ab");
    const std::vector<std::uint8_t> before(
        console.screen().Pixels(), console.screen().Pixels() + kCanvasWidth * kCanvasHeight);
    device.breakAtPoll = device.polls + 1;  // Ctrl+Break pressed since the last step
    bool broke = false;
    try {
      step.run(console);
    } catch (const RunError& e) {
      broke = e.IsBreak();
    }
    EXPECT_TRUE(broke) << step.name;
    EXPECT_FALSE(console.keys().BreakRequested()) << step.name;  // acted on, so cleared
    const Screen& s = console.screen();
    EXPECT_TRUE(std::equal(before.begin(), before.end(), s.Pixels())) << step.name;
    EXPECT_EQ(s.Row(), 7) << step.name;
    EXPECT_EQ(s.Column(), 11) << step.name;
    EXPECT_EQ(device.script.size(), 12u) << step.name;  // no key was read
  }
  // The first switch into the graphics mode does not happen either.
  FakeView device;
  Console console(device);
  device.breakAtPoll = 1;
  EXPECT_THROW(console.SetGraphicsMode(), RunError);
  EXPECT_FALSE(device.graphics);
  EXPECT_FALSE(console.screen().InGraphicsMode());
}

TEST(StatementPoll, KeysTypedBetweenStepsWaitForTheNextLineInput) {
  FakeView device;
  Console console(device);
  console.SetGraphicsMode();
  for (char ch : std::string_view("42"))
    console.keys().Push(CharKey(static_cast<std::uint8_t>(ch)));
  console.keys().Push(Key::Enter);
  console.PlaceCursor(3, 1);
  console.PrintLine("between");
  console.FillBox(0, 100, 10, 110, 3);
  console.BeginStep();
  console.PlaceCursor(5, 1);
  const FieldValue v = console.LineInput("Number", PromptForm::QuestionMark, FieldKind::Double);
  EXPECT_EQ(v.number, 42.0);
  EXPECT_EQ(TextRow(console.screen(), 5), "Number? 42");
}

}  // namespace
}  // namespace qv
