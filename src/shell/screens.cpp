/*
 * Runs the screens as a chain: RunScreens enters a screen, and that screen's Run returns the next
 * one, or null to end. The screens defined here are shared constant objects, so what changes
 * during a run lives in the Session or in locals of Run. The main menu stores gPi in the Session
 * and opens a group's screen; calculators copy gPi, play their list of steps and come back to the
 * main menu through ReturnPrompt. A run error or a ProgramEnd breaks the chain and shapes the
 * outcome.
 */
#include <numbers>
#include <span>

#include "console/report.h"
#include "shell/shell.h"

namespace qv {

namespace {

enum ShellScreenId : std::uint16_t { kTitleId = 1, kMainMenuId = 2, kClosingId = 3 };

// Each text at its place, ending its line.
void PrintAt(Console& c, std::span<const TextAt> texts) {
  for (const TextAt& t : texts) {
    c.PlaceCursor(t.row, t.column);
    c.PrintLine(t.text);
  }
}

class Title final : public ShellScreen {
 public:
  Title() : ShellScreen(kTitleId) {}
  const ShellScreen* Run(Session& session) const override {
    Console& c = session.console;
    // Goes ahead of the LineInput below, because a scripted view refuses a wait for a key before
    // graphics mode.
    c.SetGraphicsMode();
    c.ClearScreen();
    DrawFrame(c, FrameKind::TitleFrame);
    static constexpr TextAt kTitleBlock[] = {
        {6, 28, "Quadrivox"}, {7, 35, "Version 1.02"}, {8, 35, "VGA Version"}};
    PrintAt(c, kTitleBlock);
    c.PlaceCursor(28, 25);
    c.LineInput("Press the enter key to continue...", PromptForm::Plain, FieldKind::Single);
    return &MainMenu();
  }
};

class Main final : public ShellScreen {
 public:
  Main() : ShellScreen(kMainMenuId) {}
  const ShellScreen* Run(Session& session) const override {
    Console& c = session.console;
    StartScreen(c, FrameKind::StandardFrame);
    c.PlaceCursor(13, 10);
    c.BeginStep();  // storing gPi is a step of its own, like every stored value
    // CalcScreen copies this value into its inputs, so the main menu has to run before a
    // calculator for the store to reach it.
    session.gPi = std::numbers::pi_v<float>;
    c.PrintLine("Please select your option now...");
    static constexpr TextAt kOptions[] = {
        {15, 10, "1. Calculate the area or volume of a geometric figure."},
        {16, 10, "2. Make a miscellaneous geometric calculation."},
        {17, 10, "3. Do simple math computations."},
        {18, 10, "4. Do miscellaneous conVersions."},
        {21, 10, "Any other key to exit."},
    };
    PrintAt(c, kOptions);
    c.PlaceCursor(26, 10);
    std::string answer =
        c.LineInput("Enter your choice now", PromptForm::QuestionMark, FieldKind::Text).text;
    const CalculatorGroups& g = session.groups;
    const std::pair<std::string_view, const ShellScreen*> kDispatch[] = {
        {"1", g.areaOrVolume}, {"2", g.miscGeometry}, {"3", g.simpleMath}, {"4", g.conversion}};
    // Each comparison is a step, as in every menu.
    for (const auto& [key, screen] : kDispatch) {
      // An answer of "3" begins three steps and opens simpleMath; "7" begins all four and falls
      // through to the closing screen. So does a matching key whose group is null.
      c.BeginStep();
      if (answer == key && screen != nullptr) return screen;
    }
    return &ClosingScreen();
  }
};

class Closing final : public ShellScreen {
 public:
  Closing() : ShellScreen(kClosingId) {}
  const ShellScreen* Run(Session& session) const override {
    Console& c = session.console;
    StartScreen(c, FrameKind::ClosingFrame);
    c.PlaceCursor(13, 10);
    c.PrintLine("  Thank you for using this program.");
    c.PlaceCursor(28, 24);
    c.LineInput("Press the enter key to exit...", PromptForm::Plain, FieldKind::Single);
    // Null ends the loop in RunScreens.
    return nullptr;
  }
};

}  // namespace

const ShellScreen& TitleScreen() {
  // Made on the first call and kept until the process exits, so the pointers that Run hands back
  // stay valid.
  static const Title screen;
  return screen;
}

const ShellScreen& MainMenu() {
  static const Main screen;
  return screen;
}

const ShellScreen& ClosingScreen() {
  static const Closing screen;
  return screen;
}

const ShellScreen* MenuScreen::Run(Session& session) const {
  Console& c = session.console;
  StartScreen(c, FrameKind::StandardFrame);
  PrintAt(c, heading_.Items());
  for (const MenuOption& option : options_) {
    c.PlaceCursor(option.text.row, option.text.column);
    c.PrintLine(option.text.text);
  }
  c.PlaceCursor(26, promptColumn_);
  std::string answer = c.LineInput(prompt_, PromptForm::QuestionMark, FieldKind::Text).text;
  const std::size_t n = options_.size();
  for (std::size_t i = 0; i < n; ++i) {
    // With three options the backward order tries 2, 1, 0. The order settles how many steps begin
    // before a match, and which option wins if two share an answer.
    const MenuOption& option = options_[order_ == AnswerOrder::FirstToLast ? i : n - 1 - i];
    c.BeginStep();
    if (answer == option.Answer()) return option.Opens();
  }
  // An unmatched answer leads back to the main menu here, whereas in the main menu it leads to the
  // closing screen.
  return &MainMenu();
}

const ShellScreen* CalcScreen::Run(Session& session) const {
  Console& c = session.console;
  StartScreen(c, FrameKind::StandardFrame);
  CalcInputs in;
  in.gPi = session.gPi;
  double result = 0;
  std::string_view verdict;
  std::size_t nextInput = 0;
  bool inResultLine = false;
  // The items of a result line are one step together.
  auto item = [&] {
    // Only the first item after an EndLine begins a step: Item, Input, Result, EndLine count as
    // one, and the next Item begins another.
    if (!inResultLine) c.BeginStep();
    inResultLine = true;
  };
  for (const CalcStep& s : body_.Items()) {
    switch (s.op) {
      case CalcStep::Op::Place:
        c.PlaceCursor(s.row, s.column);
        break;
      case CalcStep::Op::Print:
        c.PrintText(s.text);
        break;
      case CalcStep::Op::PrintLine:
        c.PrintLine(s.text);
        break;
      case CalcStep::Op::Ask:
        // Answers fill the slots in the order of the Ask steps, first 0, then 1, while Input steps
        // read by slot number. Reordering the questions therefore changes what formula_ and the
        // printed inputs see.
        in.input.at(nextInput++) = c.LineInput(s.text, PromptForm::QuestionMark, s.kind).number;
        break;
      case CalcStep::Op::Compute:
        c.BeginStep();
        // With a judgement the formula is not called and result stays 0; without one verdict stays
        // empty. A Result or Verdict step has to come after Compute to show what it worked out.
        if (judgement_ != nullptr) {
          verdict = judgement_(in);
        } else if (resultForm_ == NumberForm::SingleForm) {
          result = StoreSingle(formula_(in));
        } else {
          result = StoreDouble(formula_(in));
        }
        break;
      case CalcStep::Op::Item:
        item();
        c.PrintItem(s.text);
        break;
      case CalcStep::Op::Input:
        item();
        c.PrintNumber(in.input.at(static_cast<std::size_t>(s.slot)), NumberForm::DoubleForm);
        break;
      case CalcStep::Op::Result:
        item();
        c.PrintNumber(result, resultForm_);
        break;
      case CalcStep::Op::Verdict:
        c.PrintLine(verdict);
        break;
      case CalcStep::Op::EndLine:
        c.screen().LineEnd();
        inResultLine = false;
        break;
    }
  }
  return ReturnPrompt(session);
}

const ShellScreen* ReturnPrompt(Session& session) {
  Console& c = session.console;
  c.PlaceCursor(26, 10);
  c.LineInput("Press the enter key to return to the main menu...", PromptForm::Plain,
              FieldKind::Single);
  return &MainMenu();
}

ProgramOutcome RunProgram(Console& console, const CalculatorGroups& groups) {
  return RunScreens(console, groups, TitleScreen());
}

ProgramOutcome RunScreens(Console& console, const CalculatorGroups& groups,
                          const ShellScreen& first) {
  Session session{console, groups};
  ProgramOutcome outcome;
  try {
    // Two levels, because a handler's own exceptions pass its sibling handlers by: a ProgramEnd
    // thrown while the report is written or during ExitPause still reaches the outer catch, which
    // sets the status. A report already stored in the outcome is kept.
    try {
      for (const ShellScreen* screen = &first; screen != nullptr;) {
        console.EnterScreen(screen->Id());
        screen = screen->Run(session);
      }
    } catch (const RunError& error) {
      outcome.report = WriteReport(console, error);
      ExitPause(console);
    }
  } catch (const ProgramEnd& end) {
    outcome.status = end.status;
  }
  // Reached after a normal end, a run error or a ProgramEnd. Other exceptions leave without it,
  // and Program::Run gives the display back for them.
  console.RestoreDisplay();
  return outcome;
}

}  // namespace qv
