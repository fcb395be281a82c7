// The simple math menu, the trigonometry menu and their nine calculations.

#include "calculators/formulas.h"
#include "calculators/groups.h"
#include "calculators/layouts.h"

namespace qv::calc {

namespace {

// Two prompts, then the equation line at row 16, column 9: the empty text first, so the first
// number's sign position falls on column 9 and its first digit under the prompts.
constexpr CalcBody Equation(std::string_view firstPrompt, std::string_view secondPrompt,
                            std::string_view op) {
  return AskAndAnswer({firstPrompt, secondPrompt}, 9,
                      {Item(""), InputItem(0), Item(op), InputItem(1), Item("="), ResultItem()});
}

// "\xF8" is the degree sign.
constexpr CalcBody Trigonometry(std::string_view label) {
  return AskAndAnswer({"What is the measure of the angle"}, 10,
                      {Item(label), InputItem(0), Item("\xF8 angle is"), ResultItem()});
}

// The angle in degrees becomes radians with gPi; the radians are not stored.
Extended Radians(const CalcInputs& v) {
  return (In(v, 0) * Pi(v)) / Widen(180);
}

struct SimpleMath {
  CalcScreen addition, subtraction, multiplication, division, squareRoot, percentage;
  CalcScreen sine, cosine, tangent;
};

constinit const SimpleMath kSimpleMath = {
    .addition = {0x41, Equation("What is the first addend", "What is the second addend", "+"),
                 [](const CalcInputs& v) { return In(v, 0) + In(v, 1); }},
    .subtraction = {0x42, Equation("What is the first number", "What is the second number", "-"),
                    [](const CalcInputs& v) { return In(v, 0) - In(v, 1); }},
    .multiplication = {0x43, Equation("What is the first factor", "What is the second factor", "*"),
                       [](const CalcInputs& v) { return In(v, 0) * In(v, 1); }},
    // The value asked for as the divisor is divided by the other, as the equation line shows;
    // the quotient is a Single.
    .division = {0x44, Equation("What is the divisor", "What is the dividend", "/"),
                 [](const CalcInputs& v) { return In(v, 0) / In(v, 1); }, NumberForm::SingleForm},
    .squareRoot = {0x45,
                   AskAndAnswer(
                       {"What number's square root do you want to find"}, 10,
                       {Item("The square root of"), InputItem(0), Item("is"), ResultItem()}),
                   [](const CalcInputs& v) { return SquareRoot(In(v, 0)); }},
    // The ratio itself, not a hundred times it.
    .percentage = {0x46,
                   Labelled({"What is the 'part' quantity", "What is the total quantity possible"},
                            "The percentage is"),
                   [](const CalcInputs& v) { return In(v, 0) / In(v, 1); }},
    .sine = {0x48, Trigonometry("The sine of a"),
             [](const CalcInputs& v) { return Sine(Radians(v)); }},
    .cosine = {0x49, Trigonometry("The cosine of a"),
               [](const CalcInputs& v) { return Cosine(Radians(v)); }},
    .tangent = {0x4A, Trigonometry("The tangent of a"),
                [](const CalcInputs& v) { return Tangent(Radians(v)); }},
};

// An unknown answer goes back to the main menu, not to the simple math menu.
constinit const MenuScreen kTrigMenu{
    0x47,
    {{13, 10, "What do you want to solve?"}},
    {{15, 10, "1. Sine"}, {16, 10, "2. Cosine"}, {17, 10, "3. Tangent"}},
    10,
    "Which one do you choose",
    {{"3", &kSimpleMath.tangent}, {"2", &kSimpleMath.cosine}, {"1", &kSimpleMath.sine}}};

}  // namespace

constinit const MenuScreen kSimpleMathMenu{
    0x40,
    {{13, 10, "What kind of computation would you like to do?"}},
    {{15, 10, "1. Addition"},
     {16, 10, "2. Subtraction"},
     {17, 10, "3. Multiplication"},
     {18, 10, "4. Division"},
     {19, 10, "5. Square Root Computations"},
     {20, 10, "6. Percentage"},
     {21, 10, "7. Sine, Cosine, and Tangent"}},
    10,
    "Which one do you choose",
    {{"7", &kTrigMenu},
     {"6", &kSimpleMath.percentage},
     {"5", &kSimpleMath.squareRoot},
     {"4", &kSimpleMath.division},
     {"3", &kSimpleMath.multiplication},
     {"2", &kSimpleMath.subtraction},
     {"1", &kSimpleMath.addition}}};

}  // namespace qv::calc
