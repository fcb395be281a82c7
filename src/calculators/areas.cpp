// The area menu and the ten areas.

#include "calculators/formulas.h"
#include "calculators/groups.h"
#include "calculators/layouts.h"

namespace qv::calc {

namespace {

// Option 10 starts one column left so that every full stop of the right column is at 48.
constexpr auto kAreas = Menu(
    FirstId(Group::Areas), {{13, 10, "Choose one shape..."}},
    {
        // The circle's own factor, the Single nearest 0.785398: not a quarter of gPi.
        Calculation({15, 13, "1. Circle"},
                    Labelled({"What is the diameter of the circle"}, "The area of the circle is"),
                    [](const CalcInputs& v) { return Squared(In(v, 0)) * Widen(0.785398f); }),
        Calculation({16, 13, "2. Cube Solid (surface area)"},
                    Labelled({"What is the length of one of the bases of the cube"},
                             "The surface area of the cube is"),
                    [](const CalcInputs& v) { return Squared(In(v, 0)) * Widen(6); }),
        // 2 * gPi is formed afresh for each term; the ends are complete before the side is
        // started.
        Calculation(
            {17, 13, "3. Cylinder (surface area)"},
            Labelled({"What is the radius of the base", "What is the height of the cylinder"},
                     "The surface area of the cylinder is"),
            [](const CalcInputs& v) {
              // Slot 0 is the radius and slot 1 the height, in the order of the two prompts, so
              // reordering the prompts means renumbering the slots here too. The two circular ends
              // together are 2 * gPi * r^2: a radius of 2 gives about 25.13. The square goes
              // through the power function, so its rounding is part of this term.
              const Extended ends = (Widen(2) * Pi(v)) * Squared(In(v, 0));
              // The circumference times the height: radius 2 and height 5 give about 62.83. The
              // parentheses fix the order of the products, and regrouping them, or factoring out
              // what both terms share, can change the last digits.
              const Extended side = ((Widen(2) * Pi(v)) * In(v, 0)) * In(v, 1);
              // For radius 2 and height 5 the sum is about 87.96. It is returned as an Extended,
              // with no rounding to a Double in between.
              return ends + side;
            }),
        Calculation({18, 13, "4. Paralellogram"},
                    Labelled({"What is the base of the parallelogram",
                              "What is the altitude of the parallelogram"},
                             "The area of the parallelogram is"),
                    [](const CalcInputs& v) { return In(v, 0) * In(v, 1); }),
        Calculation(
            {19, 13, "5. Rectangle"},
            Labelled({"What is the length of the rectangle", "What is the width of the rectangle"},
                     "The area of the rectangle is"),
            [](const CalcInputs& v) { return In(v, 0) * In(v, 1); }),
        Calculation(
            {15, 47, "6. Rhombus"},
            Labelled({"What is the base of the rhombus", "What is the altitude of the rhombus"},
                     "The area of the rhombus is"),
            [](const CalcInputs& v) { return In(v, 0) * In(v, 1); }),
        Calculation({16, 47, "7. Square"},
                    Labelled({"What is the length of one of the sides of the square"},
                             "The area of the square is"),
                    [](const CalcInputs& v) { return Squared(In(v, 0)); }),
        Calculation(
            {17, 47, "8. Trapezoid"},
            Labelled({"What is the length of one of the bases of the trapezoid",
                      "What is the length of the other base of the trapezoid",
                      "What is the altitude of the trapezoid"},
                     "The area of the trapezoid is"),
            [](const CalcInputs& v) { return ((In(v, 0) + In(v, 1)) * In(v, 2)) / Widen(2); }),
        Calculation(
            {18, 47, "9. Triangle"},
            Labelled({"What is the base of the triangle", "What is the height of the triangle"},
                     "The area of the triangle is"),
            [](const CalcInputs& v) { return (In(v, 0) * In(v, 1)) / Widen(2); }),
        Calculation(
            {19, 46, "10. Sphere (surface area)"},
            Labelled({"What is the radius of the sphere"}, "The surface area of the sphere is"),
            [](const CalcInputs& v) { return (Squared(In(v, 0)) * Pi(v)) * Widen(4); }),
    },
    10, "What shape");

// FirstId gives this group 2 * 16 = 32, so its ids must lie in 32 to 47. The menu and its ten
// calculations take eleven of the sixteen, which leaves room for five more screens.
static_assert(IdsFitGroup(Group::Areas, kAreas), "screen ids collide or leave the group's block");

}  // namespace

// A const object at namespace scope is local to its file unless an earlier declaration says
// extern; the one in groups.h lets the area-or-volume chooser refer to this menu. With constinit
// it is initialised before any code runs, so the order in which files are initialised does not
// matter.
constinit const MenuScreen kAreaMenu{kAreas};

}  // namespace qv::calc
