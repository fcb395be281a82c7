// The simple math menu, the trigonometry menu and their nine calculations.

#include <array>

#include "calculators/groups.h"
#include "calculators/patterns.h"

namespace qv {

using calc::AskAndAnswer;
using calc::In;
using calc::Pi;

namespace {

// Two prompts, then the equation line at row 16, column 9: the empty text first, so the first
// number's sign position falls on column 9 and its first digit under the prompts.
CalcScreen EquationCalc(std::uint16_t id, std::string_view firstPrompt,
                        std::string_view secondPrompt, std::string_view op, Formula formula,
                        NumberForm resultForm = NumberForm::DoubleForm) {
  return AskAndAnswer(
      id, {firstPrompt, secondPrompt}, 9,
      {Item(""), InputItem(0), Item(op), InputItem(1), Item("="), ResultItem(0, resultForm)},
      formula);
}

// The angle in degrees becomes radians with gPi; the radians are not stored.
Extended Radians(const CalcValues& v) {
  return (In(v, 0) * Pi(v)) / Widen(180);
}

struct TrigScreen {
  std::uint16_t id;
  std::string_view label;
  Formula formula;
};
constexpr std::array<TrigScreen, 3> kTrigScreens = {{
    {calc::kSineCalcId, "The sine of a",
     [](CalcValues& v) { v.result[0] = StoreDouble(Sine(Radians(v))); }},
    {calc::kCosineCalcId, "The cosine of a",
     [](CalcValues& v) { v.result[0] = StoreDouble(Cosine(Radians(v))); }},
    {calc::kTangentCalcId, "The tangent of a",
     [](CalcValues& v) { v.result[0] = StoreDouble(Tangent(Radians(v))); }},
}};

// One screen per row of kTrigScreens.
template <std::uint16_t id>
const ShellScreen& TrigCalc() {
  constexpr const TrigScreen& t = kTrigScreens[calc::RowOf(kTrigScreens, id)];
  // "\xF8" is the degree sign.
  static const CalcScreen screen =
      AskAndAnswer(t.id, {"What is the measure of the angle"}, 10,
                   {Item(t.label), InputItem(0), Item("\xF8 angle is"), ResultItem(0)}, t.formula);
  return screen;
}

}  // namespace

const ShellScreen& SimpleMathMenu() {
  static const MenuScreen menu(calc::kSimpleMathMenuId,
                               {{13, 10, "What kind of computation would you like to do?"}},
                               {{15, 10, "1. Addition"},
                                {16, 10, "2. Subtraction"},
                                {17, 10, "3. Multiplication"},
                                {18, 10, "4. Division"},
                                {19, 10, "5. Square Root Computations"},
                                {20, 10, "6. Percentage"},
                                {21, 10, "7. Sine, Cosine, and Tangent"}},
                               10, "Which one do you choose",
                               {{"7", TrigMenu},
                                {"6", PercentageCalc},
                                {"5", SquareRootCalc},
                                {"4", DivisionCalc},
                                {"3", MultiplicationCalc},
                                {"2", SubtractionCalc},
                                {"1", AdditionCalc}});
  return menu;
}

const ShellScreen& AdditionCalc() {
  static const CalcScreen screen =
      EquationCalc(calc::kAdditionCalcId, "What is the first addend", "What is the second addend",
                   "+", [](CalcValues& v) { v.result[0] = StoreDouble(In(v, 0) + In(v, 1)); });
  return screen;
}

const ShellScreen& SubtractionCalc() {
  static const CalcScreen screen = EquationCalc(
      calc::kSubtractionCalcId, "What is the first number", "What is the second number", "-",
      [](CalcValues& v) { v.result[0] = StoreDouble(In(v, 0) - In(v, 1)); });
  return screen;
}

const ShellScreen& MultiplicationCalc() {
  static const CalcScreen screen = EquationCalc(
      calc::kMultiplicationCalcId, "What is the first factor", "What is the second factor", "*",
      [](CalcValues& v) { v.result[0] = StoreDouble(In(v, 0) * In(v, 1)); });
  return screen;
}

const ShellScreen& DivisionCalc() {
  // The value asked for as the divisor is divided by the other, as the equation line shows;
  // the quotient is a Single.
  static const CalcScreen screen = EquationCalc(
      calc::kDivisionCalcId, "What is the divisor", "What is the dividend", "/",
      [](CalcValues& v) { v.result[0] = StoreSingle(In(v, 0) / In(v, 1)); },
      NumberForm::SingleForm);
  return screen;
}

const ShellScreen& SquareRootCalc() {
  static const CalcScreen screen =
      AskAndAnswer(calc::kSquareRootCalcId, {"What number's square root do you want to find"}, 10,
                   {Item("The square root of"), InputItem(0), Item("is"), ResultItem(0)},
                   [](CalcValues& v) { v.result[0] = StoreDouble(SquareRoot(In(v, 0))); });
  return screen;
}

const ShellScreen& PercentageCalc() {
  // The ratio itself, not a hundred times it.
  static const CalcScreen screen = AskAndAnswer(
      calc::kPercentageCalcId,
      {"What is the 'part' quantity", "What is the total quantity possible"}, "The percentage is",
      [](CalcValues& v) { v.result[0] = StoreDouble(In(v, 0) / In(v, 1)); });
  return screen;
}

const ShellScreen& TrigMenu() {
  // An unknown answer goes back to the main menu, not to the simple math menu.
  static const MenuScreen menu(calc::kTrigMenuId, {{13, 10, "What do you want to solve?"}},
                               {{15, 10, "1. Sine"}, {16, 10, "2. Cosine"}, {17, 10, "3. Tangent"}},
                               10, "Which one do you choose",
                               {{"3", TangentCalc}, {"2", CosineCalc}, {"1", SineCalc}});
  return menu;
}

const ShellScreen& SineCalc() {
  return TrigCalc<calc::kSineCalcId>();
}
const ShellScreen& CosineCalc() {
  return TrigCalc<calc::kCosineCalcId>();
}
const ShellScreen& TangentCalc() {
  return TrigCalc<calc::kTangentCalcId>();
}

}  // namespace qv
