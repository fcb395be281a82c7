#pragma once
// The program shell: screens that draw themselves, read the keyboard and return the next
// screen; the frames and the banner; the menu and calculation patterns.

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

#include "console/console.h"
#include "console/numbers/extended.h"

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
  explicit constexpr ShellScreen(std::uint16_t id) : id_(id) {}
  std::uint16_t Id() const { return id_; }
  // Draws the screen, reads its answers and returns the next screen (nullptr: the end).
  virtual const ShellScreen* Run(Session& session) const = 0;

 protected:
  // Screens are never deleted through this base; a trivial destructor lets the calculator
  // tables be constants with nothing to run at exit.
  ~ShellScreen() = default;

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

// At most N items held in place, so that a screen made of such lists is a constant.
template <typename T, std::size_t N>
class FixedList {
 public:
  constexpr FixedList() = default;
  constexpr FixedList(std::initializer_list<T> items) {
    for (const T& item : items) Add(item);
  }
  constexpr void Add(const T& item) {
    if (size_ == N) throw "more items than the list holds";  // in a constant: does not compile
    items_[size_++] = item;
  }
  constexpr std::span<const T> Items() const { return {items_.data(), size_}; }

 private:
  std::array<T, N> items_{};
  std::size_t size_ = 0;
};

// ---- Menus ----
struct TextAt {
  int row = 0;
  int column = 0;
  std::string_view text;
};
struct MenuChoice {
  std::string_view key;
  const ShellScreen* screen = nullptr;
};

class MenuScreen final : public ShellScreen {
 public:
  using Heading = FixedList<TextAt, 2>;
  using Options = FixedList<TextAt, 14>;
  using Choices = FixedList<MenuChoice, 14>;
  constexpr MenuScreen(std::uint16_t id, const Heading& heading, const Options& options,
                       int promptColumn, std::string_view prompt, const Choices& choices)
      : ShellScreen(id),
        heading_(heading),
        options_(options),
        promptColumn_(promptColumn),
        prompt_(prompt),
        choices_(choices) {}
  const ShellScreen* Run(Session& session) const override;

 private:
  Heading heading_;
  Options options_;
  int promptColumn_;
  std::string_view prompt_;
  Choices choices_;  // compared in this order
};

// ---- Calculations ----
// What a formula reads: the inputs in the order asked (a Single input is held exactly), gPi.
struct CalcInputs {
  std::array<double, 3> input{};
  float gPi = 0;
};
// A formula gives the result, which the calculation stores (see CalcScreen); a judgement gives
// the sentence printed instead of a number.
using Formula = Extended (*)(const CalcInputs& v);
using Judgement = std::string_view (*)(const CalcInputs& v);

// One step of a calculation's body.
struct CalcStep {
  enum class Op {
    Place,      // PlaceCursor(row, column)
    Print,      // PrintText(text)
    PrintLine,  // PrintLine(text)
    Ask,        // LineInput(text, QuestionMark, kind) into the next input
    Compute,    // the formula, its result stored; or the judgement
    Item,       // a result-line text item: PrintText(text)
    Input,      // a result-line number item: input[slot]
    Result,     // a result-line number item: the result
    Verdict,    // PrintLine(verdict)
    EndLine,    // the result line's LineEnd
  };
  Op op = Op::Place;
  int row = 0;
  int column = 0;
  std::string_view text;
  FieldKind kind = FieldKind::Double;
  int slot = 0;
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
constexpr CalcStep ResultItem() {
  return MakeStep(CalcStep::Op::Result);
}
constexpr CalcStep Verdict() {
  return MakeStep(CalcStep::Op::Verdict);
}
constexpr CalcStep EndLine() {
  return MakeStep(CalcStep::Op::EndLine);
}

using CalcBody = FixedList<CalcStep, 16>;

class CalcScreen final : public ShellScreen {
 public:
  // The result is stored as a Double, or as a Single when it is printed in the SingleForm.
  constexpr CalcScreen(std::uint16_t id, const CalcBody& body, Formula formula,
                       NumberForm resultForm = NumberForm::DoubleForm)
      : ShellScreen(id), body_(body), formula_(formula), resultForm_(resultForm) {}
  constexpr CalcScreen(std::uint16_t id, const CalcBody& body, Judgement judgement)
      : ShellScreen(id), body_(body), judgement_(judgement) {}
  // The body, then the ReturnPrompt; returns the main menu.
  const ShellScreen* Run(Session& session) const override;

 private:
  CalcBody body_;
  Formula formula_ = nullptr;
  Judgement judgement_ = nullptr;
  NumberForm resultForm_ = NumberForm::DoubleForm;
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
