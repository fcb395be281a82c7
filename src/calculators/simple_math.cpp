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

// The simple math menu's seventh option; an unknown answer goes back to the main menu, not to
// the simple math menu. The answers of both menus are compared from the last option up.
constexpr auto kTrigonometry =
    Menu(FirstId(Group::SimpleMath) + 7, {{13, 10, "What do you want to solve?"}},
         {
             Calculation({15, 10, "1. Sine"}, Trigonometry("The sine of a"),
                         [](const CalcInputs& v) { return Sine(Radians(v)); }),
             Calculation({16, 10, "2. Cosine"}, Trigonometry("The cosine of a"),
                         [](const CalcInputs& v) { return Cosine(Radians(v)); }),
             Calculation({17, 10, "3. Tangent"}, Trigonometry("The tangent of a"),
                         [](const CalcInputs& v) { return Tangent(Radians(v)); }),
         },
         10, "Which one do you choose", AnswerOrder::LastToFirst);

constinit const MenuScreen kTrigMenu{kTrigonometry};

constexpr auto kSimpleMath = Menu(
    FirstId(Group::SimpleMath), {{13, 10, "What kind of computation would you like to do?"}},
    {
        Calculation({15, 10, "1. Addition"},
                    Equation("What is the first addend", "What is the second addend", "+"),
                    [](const CalcInputs& v) { return In(v, 0) + In(v, 1); }),
        Calculation({16, 10, "2. Subtraction"},
                    Equation("What is the first number", "What is the second number", "-"),
                    [](const CalcInputs& v) { return In(v, 0) - In(v, 1); }),
        Calculation({17, 10, "3. Multiplication"},
                    Equation("What is the first factor", "What is the second factor", "*"),
                    [](const CalcInputs& v) { return In(v, 0) * In(v, 1); }),
        // The value asked for as the divisor is divided by the other, as the equation line
        // shows; the quotient is a Single.
        Calculation(
            {18, 10, "4. Division"}, Equation("What is the divisor", "What is the dividend", "/"),
            [](const CalcInputs& v) { return In(v, 0) / In(v, 1); }, NumberForm::SingleForm),
        Calculation(
            {19, 10, "5. Square Root Computations"},
            AskAndAnswer({"What number's square root do you want to find"}, 10,
                         {Item("The square root of"), InputItem(0), Item("is"), ResultItem()}),
            [](const CalcInputs& v) { return SquareRoot(In(v, 0)); }),
        // The ratio itself, not a hundred times it.
        Calculation({20, 10, "6. Percentage"},
                    Labelled({"What is the 'part' quantity", "What is the total quantity possible"},
                             "The percentage is"),
                    [](const CalcInputs& v) { return In(v, 0) / In(v, 1); }),
        Opens({21, 10, "7. Sine, Cosine, and Tangent"}, kTrigMenu),
    },
    10, "Which one do you choose", AnswerOrder::LastToFirst);

static_assert(IdsFitGroup(Group::SimpleMath, kSimpleMath, kTrigonometry),
              "screen ids collide or leave the group's block");

}  // namespace

constinit const MenuScreen kSimpleMathMenu{kSimpleMath};

}  // namespace qv::calc
