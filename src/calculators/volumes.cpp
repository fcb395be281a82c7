// The four groups the main menu opens, the area-or-volume chooser, the volume menu and the six
// volumes.

#include "calculators/groups.h"
#include "calculators/patterns.h"

namespace qv {

using calc::AskAndAnswer;
using calc::Cubed;
using calc::In;
using calc::Pi;
using calc::Squared;

CalculatorGroups AllCalculatorGroups() {
  return {&AreaOrVolumeMenu(), &MiscGeometryMenu(), &SimpleMathMenu(), &ConversionMenu()};
}

const ShellScreen& AreaOrVolumeMenu() {
  static const MenuScreen menu(calc::kAreaOrVolumeMenuId,
                               {{13, 10, "Please choose one of the choices below..."}},
                               {{15, 10, "1. Calculate the area of a figure."},
                                {16, 10, "2. Calculate the volume of a figure."}},
                               10, "Which one do you choose", {{"2", VolumeMenu}, {"1", AreaMenu}});
  return menu;
}

const ShellScreen& VolumeMenu() {
  static const MenuScreen menu(calc::kVolumeMenuId, {{13, 10, "Choose one shape..."}},
                               {{15, 13, "1. Cube"},
                                {16, 13, "2. Rectangular Solid"},
                                {17, 13, "3. Cylinder"},
                                {18, 13, "4. Pyramid"},
                                {19, 13, "5. Cone"},
                                {20, 13, "6. Sphere"}},
                               13, "What shape",
                               {{"1", CubeVolume},
                                {"2", RectangularSolidVolume},
                                {"3", CylinderVolume},
                                {"4", PyramidVolume},
                                {"5", ConeVolume},
                                {"6", SphereVolume}});
  return menu;
}

const ShellScreen& CubeVolume() {
  static const CalcScreen screen =
      AskAndAnswer(calc::kCubeVolumeId, {"What is the length of one of the edges of the cube"},
                   "The volume of the cube is",
                   [](CalcValues& v) { v.result[0] = StoreDouble(Cubed(In(v, 0))); });
  return screen;
}

const ShellScreen& RectangularSolidVolume() {
  static const CalcScreen screen = AskAndAnswer(
      calc::kRectangularSolidVolumeId,
      {"What is the length of the rectangular solid", "What is the width of the rectangular solid",
       "What is the height of the rectangular solid"},
      "The volume of the rectangular solid is",
      [](CalcValues& v) { v.result[0] = StoreDouble((In(v, 0) * In(v, 1)) * In(v, 2)); });
  return screen;
}

const ShellScreen& CylinderVolume() {
  // The result line says "area", as the program always has.
  static const CalcScreen screen = AskAndAnswer(
      calc::kCylinderVolumeId,
      {"What is the radius of the base of the cylinder", "What is the height of the cylinder"},
      "The area of the cylinder is",
      [](CalcValues& v) { v.result[0] = StoreDouble((Squared(In(v, 0)) * Pi(v)) * In(v, 1)); });
  return screen;
}

const ShellScreen& PyramidVolume() {
  static const CalcScreen screen = AskAndAnswer(
      calc::kPyramidVolumeId,
      {"What is the area of the base of the pyramid", "What is the height of the pyramid"},
      "The volume of the pyramid is",
      [](CalcValues& v) { v.result[0] = StoreDouble((In(v, 0) * In(v, 1)) / Widen(3)); });
  return screen;
}

const ShellScreen& ConeVolume() {
  static const CalcScreen screen =
      AskAndAnswer(calc::kConeVolumeId,
                   {"What is the radius of the base of the cone", "What is the height of the cone"},
                   "The volume of the cone is", [](CalcValues& v) {
                     v.result[0] = StoreDouble(((Squared(In(v, 0)) * Pi(v)) * In(v, 1)) / Widen(3));
                   });
  return screen;
}

const ShellScreen& SphereVolume() {
  static const CalcScreen screen =
      AskAndAnswer(calc::kSphereVolumeId, {"What is the radius of the sphere"},
                   "The volume of the sphere is", [](CalcValues& v) {
                     v.result[0] = StoreDouble(((Cubed(In(v, 0)) * Pi(v)) * Widen(4)) / Widen(3));
                   });
  return screen;
}

}  // namespace qv
