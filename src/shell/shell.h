#pragma once
// The program shell: screens that draw themselves, read the keyboard and return the next
// screen; the frames and the banner; the menu and calculation patterns.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"

namespace qv {

class ShellScreen;

// The first screens of the four calculator groups, opened by main-menu answers "1" to "4".
struct CalculatorGroups {
  const ShellScreen* areaOrVolume = nullptr;
  const ShellScreen* miscGeometry = nullptr;
  const ShellScreen* simpleMath = nullptr;
  const ShellScreen* conversion = nullptr;
};

// What lives for the whole run: the console, gPi and the way to the calculator groups.
struct Session {
  Console& console;
  CalculatorGroups groups;
  float gPi = 0;  // the Single nearest pi once the main menu has been drawn
};

class ShellScreen {
 public:
  explicit ShellScreen(std::uint16_t id) : id_(id) {}
  virtual ~ShellScreen() = default;
  std::uint16_t Id() const { return id_; }
  // Draws the screen, reads its answers and returns the next screen (nullptr: the end).
  virtual const ShellScreen* Run(Session& session) const = 0;

 private:
  std::uint16_t id_;
};

enum class FrameKind { TitleFrame, StandardFrame, ClosingFrame };

void DrawFrame(Console& console, FrameKind kind);
void DrawBanner(Console& console);
// ClearScreen, SetGraphicsMode, DrawFrame, DrawBanner: how every screen after the title starts.
void StartScreen(Console& console, FrameKind kind);

const ShellScreen& TitleScreen();
const ShellScreen& MainMenu();
const ShellScreen& ClosingScreen();

// ---- Menus ----
struct TextAt {
  int row;
  int column;
  std::string_view text;
};
struct MenuChoice {
  std::string_view key;
  const ShellScreen& (*screen)();
};

class MenuScreen : public ShellScreen {
 public:
  MenuScreen(std::uint16_t id, std::vector<TextAt> heading, std::vector<TextAt> options,
             int promptColumn, std::string_view prompt, std::vector<MenuChoice> choices)
      : ShellScreen(id),
        heading_(std::move(heading)),
        options_(std::move(options)),
        promptColumn_(promptColumn),
        prompt_(prompt),
        choices_(std::move(choices)) {}
  const ShellScreen* Run(Session& session) const override;

 private:
  std::vector<TextAt> heading_;
  std::vector<TextAt> options_;
  int promptColumn_;
  std::string_view prompt_;
  std::vector<MenuChoice> choices_;
};

// ---- Calculations ----
// The values of one calculation: what was read, and what the formula stored.
struct CalcValues {
  std::array<double, 3> input{};  // in the order asked; a Single input is held exactly
  std::array<double, 2> result{};
  std::string_view verdict;  // a sentence printed instead of a number
  float gPi = 0;
};
using Formula = void (*)(CalcValues& values);

// One step of a calculation's body.
struct CalcStep {
  enum class Op {
    Place,      // PlaceCursor(row, column)
    Print,      // PrintText(text)
    PrintLine,  // PrintLine(text)
    Ask,        // LineInput(text, QuestionMark, kind) into the next input
    Compute,    // the formula
    Item,       // a result-line text item: PrintText(text)
    Input,      // a result-line number item: input[slot]
    Result,     // a result-line number item: result[slot]
    Verdict,    // PrintLine(verdict)
    EndLine,    // the result line's LineEnd
  };
  Op op = Op::Place;
  int row = 0;
  int column = 0;
  std::string_view text;
  FieldKind kind = FieldKind::Double;
  int slot = 0;
  NumberForm form = NumberForm::DoubleForm;
};

// Step builders, so a screen reads as its rows.
constexpr CalcStep MakeStep(CalcStep::Op op, std::string_view text = {}) {
  CalcStep s;
  s.op = op;
  s.text = text;
  return s;
}
constexpr CalcStep At(int row, int column) {
  CalcStep s = MakeStep(CalcStep::Op::Place);
  s.row = row;
  s.column = column;
  return s;
}
constexpr CalcStep Say(std::string_view t) {
  return MakeStep(CalcStep::Op::Print, t);
}
constexpr CalcStep SayLine(std::string_view t) {
  return MakeStep(CalcStep::Op::PrintLine, t);
}
constexpr CalcStep Ask(std::string_view prompt, FieldKind kind = FieldKind::Double) {
  CalcStep s = MakeStep(CalcStep::Op::Ask, prompt);
  s.kind = kind;
  return s;
}
constexpr CalcStep Compute() {
  return MakeStep(CalcStep::Op::Compute);
}
constexpr CalcStep Item(std::string_view t) {
  return MakeStep(CalcStep::Op::Item, t);
}
constexpr CalcStep InputItem(int slot) {
  CalcStep s = MakeStep(CalcStep::Op::Input);
  s.slot = slot;
  return s;
}
constexpr CalcStep ResultItem(int slot, NumberForm form = NumberForm::DoubleForm) {
  CalcStep s = MakeStep(CalcStep::Op::Result);
  s.slot = slot;
  s.form = form;
  return s;
}
constexpr CalcStep Verdict() {
  return MakeStep(CalcStep::Op::Verdict);
}
constexpr CalcStep EndLine() {
  return MakeStep(CalcStep::Op::EndLine);
}

class CalcScreen : public ShellScreen {
 public:
  CalcScreen(std::uint16_t id, std::vector<CalcStep> body, Formula formula)
      : ShellScreen(id), body_(std::move(body)), formula_(formula) {}
  // The body, then the ReturnPrompt; returns the main menu.
  const ShellScreen* Run(Session& session) const override;

 private:
  std::vector<CalcStep> body_;
  Formula formula_;
};

// The pause that ends every calculation; returns the main menu.
const ShellScreen* ReturnPrompt(Session& session);

// Runs the program from the title screen to its end. A run-time error or a break ends it with
// the report; the display is restored on every way out. Returns the exit status and the report
// text to repeat on standard error (empty when none). ProgramEnd gives its status.
struct ProgramOutcome {
  int status = 0;
  std::string report;
};
ProgramOutcome RunProgram(Console& console, const CalculatorGroups& groups);
// The same from any screen (tests start at the screen they look at).
ProgramOutcome RunScreens(Console& console, const CalculatorGroups& groups,
                          const ShellScreen& first);

}  // namespace qv
