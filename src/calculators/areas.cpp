// The area menu and the ten areas.

#include "calculators/formulas.h"
#include "calculators/groups.h"
#include "calculators/layouts.h"

namespace qv::calc {

namespace {

// Drives the area menu as constant tables: a menu screen offers ten options, and each typed option
// text leads to one calculation screen. Such a screen pairs its questions and the label for the
// answer with a lambda that works out the area. The answers reach the lambda as CalcInputs, where
// In(v, 0) belongs to the first question, In(v, 1) to the second and so on, so reordering the
// questions means renumbering the formula. The lambdas capture nothing and keep no state between
// runs; whatever they need, pi included, comes through v or is a constant in the formula.
struct Areas {
  // The fields stand in the order of the menu's options, 1 to 10. Designated initialisers must
  // follow declaration order, so moving a name here means moving its entry in kAreas as well.
  CalcScreen circle, cubeSurface, cylinderSurface, parallelogram, rectangle, rhombus, square,
      trapezoid, triangle, sphereSurface;
};

// Constant initialisation and static storage let kAreaMenu hold the addresses of these entries.
// The leading numbers follow the options: option n has 0x20 + n, so option 10 has 0x2A. In the
// circle, a diameter of 10 gives 100 * 0.785398 = 78.5398; the f suffix matters, as a double
// literal would widen to a slightly different factor.
constinit const Areas kAreas = {
    // The circle's own factor, the Single nearest 0.785398: not a quarter of gPi.
    .circle = {0x21, Labelled({"What is the diameter of the circle"}, "The area of the circle is"),
               [](const CalcInputs& v) { return Squared(In(v, 0)) * Widen(0.785398f); }},
    .cubeSurface = {0x22,
                    Labelled({"What is the length of one of the bases of the cube"},
                             "The surface area of the cube is"),
                    [](const CalcInputs& v) { return Squared(In(v, 0)) * Widen(6); }},
    // 2 * gPi is formed afresh for each term; the ends are complete before the side is started.
    .cylinderSurface = {0x23,
                        Labelled({"What is the radius of the base",
                                  "What is the height of the cylinder"},
                                 "The surface area of the cylinder is"),
                        [](const CalcInputs& v) {
                          // Both end discs together, twice pi times the radius squared: a radius
                          // of 2 gives 8 pi, about 25.13.
                          const Extended ends = (Widen(2) * Pi(v)) * Squared(In(v, 0));
                          // The unrolled side, circumference times height: radius 2 and height 5
                          // give 20 pi, about 62.83.
                          const Extended side = ((Widen(2) * Pi(v)) * In(v, 0)) * In(v, 1);
                          // For radius 2 and height 5 the sum is 28 pi, about 87.96. Factoring it
                          // into 2 pi r (r + h) is equal on paper but rounds at other points, so
                          // the last digits could change.
                          return ends + side;
                        }},
    .parallelogram = {0x24,
                      Labelled({"What is the base of the parallelogram",
                                "What is the altitude of the parallelogram"},
                               "The area of the parallelogram is"),
                      [](const CalcInputs& v) { return In(v, 0) * In(v, 1); }},
    .rectangle = {0x25,
                  Labelled(
                      {"What is the length of the rectangle", "What is the width of the rectangle"},
                      "The area of the rectangle is"),
                  [](const CalcInputs& v) { return In(v, 0) * In(v, 1); }},
    .rhombus = {0x26,
                Labelled({"What is the base of the rhombus", "What is the altitude of the rhombus"},
                         "The area of the rhombus is"),
                [](const CalcInputs& v) { return In(v, 0) * In(v, 1); }},
    .square = {0x27,
               Labelled({"What is the length of one of the sides of the square"},
                        "The area of the square is"),
               [](const CalcInputs& v) { return Squared(In(v, 0)); }},
    .trapezoid = {0x28,
                  Labelled({"What is the length of one of the bases of the trapezoid",
                            "What is the length of the other base of the trapezoid",
                            "What is the altitude of the trapezoid"},
                           "The area of the trapezoid is"),
                  [](const CalcInputs& v) {
                    // The bases must be added before the altitude multiplies them: bases 3 and 5
                    // with altitude 4 give 8 * 4 / 2 = 16.
                    return ((In(v, 0) + In(v, 1)) * In(v, 2)) / Widen(2);
                  }},
    .triangle = {0x29,
                 Labelled(
                     {"What is the base of the triangle", "What is the height of the triangle"},
                     "The area of the triangle is"),
                 [](const CalcInputs& v) { return (In(v, 0) * In(v, 1)) / Widen(2); }},
    .sphereSurface = {0x2A,
                      Labelled({"What is the radius of the sphere"},
                               "The surface area of the sphere is"),
                      [](const CalcInputs& v) { return (Squared(In(v, 0)) * Pi(v)) * Widen(4); }},
};

}  // namespace

// Option 10 starts one column left so that every full stop of the right column is at 48.
constinit const MenuScreen kAreaMenu{0x20,
                                     {{13, 10, "Choose one shape..."}},
                                     {{15, 13, "1. Circle"},
                                      {16, 13, "2. Cube Solid (surface area)"},
                                      {17, 13, "3. Cylinder (surface area)"},
                                      {18, 13, "4. Paralellogram"},
                                      {19, 13, "5. Rectangle"},
                                      {15, 47, "6. Rhombus"},
                                      {16, 47, "7. Square"},
                                      {17, 47, "8. Trapezoid"},
                                      {18, 47, "9. Triangle"},
                                      {19, 46, "10. Sphere (surface area)"}},
                                     10,
                                     "What shape",
                                     {{"1", &kAreas.circle},
                                      {"2", &kAreas.cubeSurface},
                                      {"3", &kAreas.cylinderSurface},
                                      {"4", &kAreas.parallelogram},
                                      {"5", &kAreas.rectangle},
                                      {"6", &kAreas.rhombus},
                                      {"7", &kAreas.square},
                                      {"8", &kAreas.trapezoid},
                                      {"9", &kAreas.triangle},
                                      {"10", &kAreas.sphereSurface}}};

}  // namespace qv::calc
