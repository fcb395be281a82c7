// The miscellaneous geometry menu and its six computations.

#include "calculators/formulas.h"
#include "calculators/groups.h"
#include "calculators/layouts.h"

namespace qv::calc {

namespace {

// Joins each menu line to the steps of its screen and to the formula that the Compute step stands
// for. The formulas read their inputs by slot, in the order of the prompts, so the two must be
// changed together. Five options use the labelled layout; the third spells out its steps, because
// an instruction takes row 13 and its formula returns a sentence for the Verdict step instead of a
// number.
constexpr auto kMiscGeometry = Menu(
    FirstId(Group::MiscGeometry),
    {{13, 10, "You have chosen to make miscellaneous computations."},
     {14, 10, "Please choose one of the options below..."}},
    {
        // The angles are Singles: 30.1 enters as 30.1000003814697265625.
        Calculation({16, 10, "1. Find the measure of a missing angle."},
                    Labelled({"What is the measure of one of the angles of the triangle",
                              "What is the measure of the second angle of the triangle"},
                             "The measure of the third angle is", FieldKind::Single),
                    [](const CalcInputs& v) { return (Widen(180) - In(v, 0)) - In(v, 1); }),
        // The sum of squares is held as a Double before its root is taken.
        Calculation({17, 10, "2. Find the length of the hypotensue of a right triangle."},
                    Labelled({"What is the measure of one of the legs of the right triangle",
                              "What is the measure of the second leg of the right triangle"},
                             "The hypotenuse of the right triangle is"),
                    [](const CalcInputs& v) {
                      // Legs of 3 and 4 give 9 + 16 = 25, which a Double holds exactly, and the
                      // root is 5. The third option builds its root from the same expression, so a
                      // change to the rounding here would make the two options disagree unless it
                      // is made there as well.
                      return SquareRoot(AsDouble(Squared(In(v, 0)) + Squared(In(v, 1))));
                    }),
        Calculation({18, 10, "3. Determine if three numbers make up a Pythagorean triple."},
                    {At(13, 10), SayLine("Please give the numbers in order of least to greatest."),
                     At(15, 10), Ask("What is the first number"),   //
                     At(16, 10), Ask("What is the second number"),  //
                     At(17, 10), Ask("What is the third number"),   //
                     Compute(), At(19, 10), Verdict()},
                    [](const CalcInputs& v) -> std::string_view {
                      // The root is held as a Single, so only a third number a Single holds
                      // can match.
                      const float root =
                          StoreSingle(SquareRoot(AsDouble(Squared(In(v, 0)) + Squared(In(v, 1)))));
                      // Widening the Single adds no error, so this is an exact comparison with no
                      // tolerance: 3, 4, 5 compares 5 with 5 and matches. The largest number has
                      // to come last, as the screen asks: 5, 3, 4 compares about 5.83 with 4 and
                      // fails. Both sentences are literals, so the returned view stays valid after
                      // the lambda ends.
                      return Widen(root) == In(v, 2) ? "They make up a Pythagorean triple."
                                                     : "They do not make up a Pythagorean triple.";
                    }),
        Calculation({19, 10, "4. Find the length of a diagonal of a square."},
                    Labelled({"What is the length of one side of the square"},
                             "The length of the diagonals of the square is"),
                    [](const CalcInputs& v) { return SquareRoot(Widen(2)) * In(v, 0); }),
        Calculation(
            {20, 10, "5. Find the altitiude of an equilateral triangle."},
            Labelled({"What is the length of one side of the equilateral triangle"},
                     "The altitude of the equilateral triangle is"),
            [](const CalcInputs& v) { return (SquareRoot(Widen(3)) / Widen(2)) * In(v, 0); }),
        Calculation(
            {21, 10, "6. Find the circumference of a circle."},
            Labelled({"What is the diameter of the circle"}, "The circumference of the circle is"),
            [](const CalcInputs& v) { return Pi(v) * In(v, 0); }),
    },
    10, "Which option do you choose");

// This group's block is 3 * 16 = 48 to 63. The menu and six calculations use seven ids, so nine
// more screens fit and a tenth would stop the build.
static_assert(IdsFitGroup(Group::MiscGeometry, kMiscGeometry),
              "screen ids collide or leave the group's block");

}  // namespace

// AllCalculatorGroups hands out this object's address, so it needs the external linkage that the
// declaration in groups.h gives it; the table itself stays private to this file.
constinit const MenuScreen kMiscGeometryMenu{kMiscGeometry};

}  // namespace qv::calc
