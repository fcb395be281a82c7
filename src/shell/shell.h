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
#include <utility>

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
  constexpr std::uint16_t Id() const { return id_; }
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

// A text at its place on the screen.
struct TextAt {
  int row = 0;
  int column = 0;
  std::string_view text;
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
  // The same calculation under another id.
  constexpr CalcScreen(std::uint16_t id, const CalcScreen& other)
      : ShellScreen(id),
        body_(other.body_),
        formula_(other.formula_),
        judgement_(other.judgement_),
        resultForm_(other.resultForm_) {}
  // None: the place of a menu option that opens another menu.
  constexpr CalcScreen() : ShellScreen(0) {}
  // The body, then the ReturnPrompt; returns the main menu.
  const ShellScreen* Run(Session& session) const override;

 private:
  CalcBody body_;
  Formula formula_ = nullptr;
  Judgement judgement_ = nullptr;
  NumberForm resultForm_ = NumberForm::DoubleForm;
};

// ---- Menus ----
// The number a menu option's text starts with, before its full stop ("10. Feet to Inches":
// 10). It is the option's answer, and it numbers the option's calculation.
constexpr int OptionNumber(std::string_view text) {
  int n = 0;
  std::size_t i = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) n = n * 10 + (text[i] - '0');
  if (i == 0 || i == text.size() || text[i] != '.') {
    throw "a menu option's text starts with its number and a full stop";  // does not compile
  }
  return n;
}

// One option of a menu: its text at its place, and what it opens: a calculation of its own, or
// another menu.
struct MenuOption {
  TextAt text;
  CalcScreen calculation;
  const ShellScreen* menu = nullptr;
  // Whether it opens `menu`. Said apart from the pointer because a constant expression may not
  // compare the address of an object from another file with null in every build (sanitizers).
  bool opensMenu = false;

  // The answer that chooses it: the number its text starts with.
  constexpr std::string_view Answer() const { return text.text.substr(0, text.text.find('.')); }
  constexpr const ShellScreen* Opens() const { return opensMenu ? menu : &calculation; }
};

// Option builders, so a menu reads as its rows: a calculation (its id is set by the menu's
// table, see Menu below) or another menu.
constexpr MenuOption Calculation(TextAt text, const CalcBody& body, Formula formula,
                                 NumberForm resultForm = NumberForm::DoubleForm) {
  return {text, CalcScreen(0, body, formula, resultForm)};
}
constexpr MenuOption Calculation(TextAt text, const CalcBody& body, Judgement judgement) {
  return {text, CalcScreen(0, body, judgement)};
}
constexpr MenuOption Opens(TextAt text, const ShellScreen& menu) {
  return {text, CalcScreen(), &menu, true};
}

// A menu's heading: one or two lines above its options.
using MenuHeading = FixedList<TextAt, 2>;

// The order in which a menu compares the answer with its options' answers (each comparison is
// a step of the screen).
enum class AnswerOrder { FirstToLast, LastToFirst };

// What a menu shows and opens, with its own id and the ids of its calculations: a
// calculation's id is the menu's id plus its option's number.
template <std::size_t N>
struct MenuTable {
  std::uint16_t id = 0;
  MenuHeading heading;
  std::array<MenuOption, N> options;
  int promptColumn = 0;
  std::string_view prompt;
  AnswerOrder order = AnswerOrder::FirstToLast;
};

// An option as its menu holds it: a calculation numbered by the option's number.
constexpr MenuOption NumberedOption(std::uint16_t menuId, const MenuOption& option) {
  const int number = OptionNumber(option.text.text);
  if (option.opensMenu) return option;
  return {option.text, CalcScreen(static_cast<std::uint16_t>(menuId + number), option.calculation)};
}

template <std::size_t N, std::size_t... I>
constexpr MenuTable<N> NumberedMenu(std::uint16_t id, const MenuHeading& heading,
                                    const MenuOption (&options)[N], int promptColumn,
                                    std::string_view prompt, AnswerOrder order,
                                    std::index_sequence<I...>) {
  return {id, heading, {NumberedOption(id, options[I])...}, promptColumn, prompt, order};
}

template <std::size_t N>
constexpr MenuTable<N> Menu(std::uint16_t id, const MenuHeading& heading,
                            const MenuOption (&options)[N], int promptColumn,
                            std::string_view prompt, AnswerOrder order = AnswerOrder::FirstToLast) {
  return NumberedMenu(id, heading, options, promptColumn, prompt, order,
                      std::make_index_sequence<N>());
}

class MenuScreen final : public ShellScreen {
 public:
  // Shows `table`, which must outlive the menu (a constant beside it).
  template <std::size_t N>
  explicit constexpr MenuScreen(const MenuTable<N>& table)
      : ShellScreen(table.id),
        heading_(table.heading),
        options_(table.options),
        promptColumn_(table.promptColumn),
        prompt_(table.prompt),
        order_(table.order) {}
  const ShellScreen* Run(Session& session) const override;
  std::span<const MenuOption> Options() const { return options_; }

 private:
  MenuHeading heading_;
  std::span<const MenuOption> options_;
  int promptColumn_;
  std::string_view prompt_;
  AnswerOrder order_;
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
