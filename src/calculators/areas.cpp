// The area menu and the ten areas.

#include "calculators/groups.h"
#include "calculators/patterns.h"

namespace qv {

using calc::AskAndAnswer;
using calc::In;
using calc::Pi;
using calc::Squared;

const ShellScreen& AreaMenu() {
  // Option 10 starts one column left so that every full stop of the right column is at 48.
  static const MenuScreen menu(calc::kAreaMenuId, {{13, 10, "Choose one shape..."}},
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
                               10, "What shape",
                               {{"1", CircleArea},
                                {"2", CubeSurfaceArea},
                                {"3", CylinderSurfaceArea},
                                {"4", ParallelogramArea},
                                {"5", RectangleArea},
                                {"6", RhombusArea},
                                {"7", SquareArea},
                                {"8", TrapezoidArea},
                                {"9", TriangleArea},
                                {"10", SphereSurfaceArea}});
  return menu;
}

const ShellScreen& CircleArea() {
  // The circle's own factor, the Single nearest 0.785398: not a quarter of gPi.
  static const CalcScreen screen = AskAndAnswer(
      calc::kCircleAreaId, {"What is the diameter of the circle"}, "The area of the circle is",
      [](CalcValues& v) { v.result[0] = StoreDouble(Squared(In(v, 0)) * Widen(0.785398f)); });
  return screen;
}

const ShellScreen& CubeSurfaceArea() {
  static const CalcScreen screen =
      AskAndAnswer(calc::kCubeSurfaceAreaId, {"What is the length of one of the bases of the cube"},
                   "The surface area of the cube is",
                   [](CalcValues& v) { v.result[0] = StoreDouble(Squared(In(v, 0)) * Widen(6)); });
  return screen;
}

// 2 * gPi is formed afresh for each term; the ends are complete before the side is started.
const ShellScreen& CylinderSurfaceArea() {
  static const CalcScreen screen =
      AskAndAnswer(calc::kCylinderSurfaceAreaId,
                   {"What is the radius of the base", "What is the height of the cylinder"},
                   "The surface area of the cylinder is", [](CalcValues& v) {
                     const Extended ends = (Widen(2) * Pi(v)) * Squared(In(v, 0));
                     const Extended side = ((Widen(2) * Pi(v)) * In(v, 0)) * In(v, 1);
                     v.result[0] = StoreDouble(ends + side);
                   });
  return screen;
}

const ShellScreen& ParallelogramArea() {
  static const CalcScreen screen = AskAndAnswer(
      calc::kParallelogramAreaId,
      {"What is the base of the parallelogram", "What is the altitude of the parallelogram"},
      "The area of the parallelogram is",
      [](CalcValues& v) { v.result[0] = StoreDouble(In(v, 0) * In(v, 1)); });
  return screen;
}

const ShellScreen& RectangleArea() {
  static const CalcScreen screen =
      AskAndAnswer(calc::kRectangleAreaId,
                   {"What is the length of the rectangle", "What is the width of the rectangle"},
                   "The area of the rectangle is",
                   [](CalcValues& v) { v.result[0] = StoreDouble(In(v, 0) * In(v, 1)); });
  return screen;
}

const ShellScreen& RhombusArea() {
  static const CalcScreen screen =
      AskAndAnswer(calc::kRhombusAreaId,
                   {"What is the base of the rhombus", "What is the altitude of the rhombus"},
                   "The area of the rhombus is",
                   [](CalcValues& v) { v.result[0] = StoreDouble(In(v, 0) * In(v, 1)); });
  return screen;
}

const ShellScreen& SquareArea() {
  static const CalcScreen screen =
      AskAndAnswer(calc::kSquareAreaId, {"What is the length of one of the sides of the square"},
                   "The area of the square is",
                   [](CalcValues& v) { v.result[0] = StoreDouble(Squared(In(v, 0))); });
  return screen;
}

const ShellScreen& TrapezoidArea() {
  static const CalcScreen screen =
      AskAndAnswer(calc::kTrapezoidAreaId,
                   {"What is the length of one of the bases of the trapezoid",
                    "What is the length of the other base of the trapezoid",
                    "What is the altitude of the trapezoid"},
                   "The area of the trapezoid is", [](CalcValues& v) {
                     v.result[0] = StoreDouble(((In(v, 0) + In(v, 1)) * In(v, 2)) / Widen(2));
                   });
  return screen;
}

const ShellScreen& TriangleArea() {
  static const CalcScreen screen = AskAndAnswer(
      calc::kTriangleAreaId,
      {"What is the base of the triangle", "What is the height of the triangle"},
      "The area of the triangle is",
      [](CalcValues& v) { v.result[0] = StoreDouble((In(v, 0) * In(v, 1)) / Widen(2)); });
  return screen;
}

const ShellScreen& SphereSurfaceArea() {
  static const CalcScreen screen = AskAndAnswer(
      calc::kSphereSurfaceAreaId, {"What is the radius of the sphere"},
      "The surface area of the sphere is",
      [](CalcValues& v) { v.result[0] = StoreDouble((Squared(In(v, 0)) * Pi(v)) * Widen(4)); });
  return screen;
}

}  // namespace qv
