// The miscellaneous geometry menu and its six computations.

#include "calculators/groups.h"
#include "calculators/patterns.h"

namespace qv {

using calc::AskAndAnswer;
using calc::In;
using calc::Pi;
using calc::Squared;

const ShellScreen& MiscGeometryMenu() {
  static const MenuScreen menu(
      calc::kMiscGeometryMenuId,
      {{13, 10, "You have chosen to make miscellaneous computations."},
       {14, 10, "Please choose one of the options below..."}},
      {{16, 10, "1. Find the measure of a missing angle."},
       {17, 10, "2. Find the length of the hypotensue of a right triangle."},
       {18, 10, "3. Determine if three numbers make up a Pythagorean triple."},
       {19, 10, "4. Find the length of a diagonal of a square."},
       {20, 10, "5. Find the altitiude of an equilateral triangle."},
       {21, 10, "6. Find the circumference of a circle."}},
      10, "Which option do you choose",
      {{"1", MissingAngle},
       {"2", Hypotenuse},
       {"3", PythagoreanTripleTest},
       {"4", SquareDiagonal},
       {"5", EquilateralTriangleAltitude},
       {"6", CircleCircumference}});
  return menu;
}

const ShellScreen& MissingAngle() {
  // The angles are Singles: 30.1 enters as 30.1000003814697265625.
  static const CalcScreen screen = AskAndAnswer(
      calc::kMissingAngleId,
      {"What is the measure of one of the angles of the triangle",
       "What is the measure of the second angle of the triangle"},
      "The measure of the third angle is",
      [](CalcValues& v) { v.result[0] = StoreDouble((Widen(180) - In(v, 0)) - In(v, 1)); },
      FieldKind::Single);
  return screen;
}

const ShellScreen& Hypotenuse() {
  static const CalcScreen screen = AskAndAnswer(
      calc::kHypotenuseId,
      {"What is the measure of one of the legs of the right triangle",
       "What is the measure of the second leg of the right triangle"},
      "The hypotenuse of the right triangle is", [](CalcValues& v) {
        v.result[1] = StoreDouble(Squared(In(v, 0)) + Squared(In(v, 1)));  // the sum of squares
        v.result[0] = StoreDouble(SquareRoot(Widen(v.result[1])));
      });
  return screen;
}

const ShellScreen& PythagoreanTripleTest() {
  static const CalcScreen screen(
      calc::kPythagoreanTripleTestId,
      {At(13, 10), SayLine("Please give the numbers in order of least to greatest."),  //
       At(15, 10), Ask("What is the first number"),                                    //
       At(16, 10), Ask("What is the second number"),                                   //
       At(17, 10), Ask("What is the third number"),                                    //
       Compute(),                                                                      //
       At(19, 10), Verdict()},
      [](CalcValues& v) {
        // The root is held as a Single, so only a third number a Single holds can match.
        v.result[1] = StoreDouble(Squared(In(v, 0)) + Squared(In(v, 1)));  // the sum of squares
        const float root = StoreSingle(SquareRoot(Widen(v.result[1])));
        v.verdict = Widen(root) == In(v, 2) ? "They make up a Pythagorean triple."
                                            : "They do not make up a Pythagorean triple.";
      });
  return screen;
}

const ShellScreen& SquareDiagonal() {
  static const CalcScreen screen = AskAndAnswer(
      calc::kSquareDiagonalId, {"What is the length of one side of the square"},
      "The length of the diagonals of the square is",
      [](CalcValues& v) { v.result[0] = StoreDouble(SquareRoot(Widen(2)) * In(v, 0)); });
  return screen;
}

const ShellScreen& EquilateralTriangleAltitude() {
  static const CalcScreen screen =
      AskAndAnswer(calc::kEquilateralTriangleAltitudeId,
                   {"What is the length of one side of the equilateral triangle"},
                   "The altitude of the equilateral triangle is", [](CalcValues& v) {
                     v.result[0] = StoreDouble((SquareRoot(Widen(3)) / Widen(2)) * In(v, 0));
                   });
  return screen;
}

const ShellScreen& CircleCircumference() {
  static const CalcScreen screen =
      AskAndAnswer(calc::kCircleCircumferenceId, {"What is the diameter of the circle"},
                   "The circumference of the circle is",
                   [](CalcValues& v) { v.result[0] = StoreDouble(Pi(v) * In(v, 0)); });
  return screen;
}

}  // namespace qv
