#pragma once
// What the calculator screens share: their numbers, the formulas' view of the values, and the
// layout most calculations follow.

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <string_view>
#include <utility>
#include <vector>

#include "console/numbers/extended.h"
#include "console/numbers/functions.h"
#include "shell/shell.h"

namespace qv::calc {

// Each screen's number, which the error report names; the shell's own screens use 1 to 3.
enum ScreenId : std::uint16_t {
  kAreaOrVolumeMenuId = 0x10,
  kVolumeMenuId,
  kCubeVolumeId,
  kRectangularSolidVolumeId,
  kCylinderVolumeId,
  kPyramidVolumeId,
  kConeVolumeId,
  kSphereVolumeId,

  kAreaMenuId = 0x20,
  kCircleAreaId,
  kCubeSurfaceAreaId,
  kCylinderSurfaceAreaId,
  kParallelogramAreaId,
  kRectangleAreaId,
  kRhombusAreaId,
  kSquareAreaId,
  kTrapezoidAreaId,
  kTriangleAreaId,
  kSphereSurfaceAreaId,

  kMiscGeometryMenuId = 0x30,
  kMissingAngleId,
  kHypotenuseId,
  kPythagoreanTripleTestId,
  kSquareDiagonalId,
  kEquilateralTriangleAltitudeId,
  kCircleCircumferenceId,

  kSimpleMathMenuId = 0x40,
  kAdditionCalcId,
  kSubtractionCalcId,
  kMultiplicationCalcId,
  kDivisionCalcId,
  kSquareRootCalcId,
  kPercentageCalcId,
  kTrigMenuId,
  kSineCalcId,
  kCosineCalcId,
  kTangentCalcId,

  kConversionMenuId = 0x50,
  kFahrenheitToCelsiusId,
  kInchesToCentimetersId,
  kInchesToFeetId,
  kFeetToMetersId,
  kFeetToMilesId,
  kYardsToMilesId,
  kMetersToMilesId,
  kCelsiusToFahrenheitId,
  kCentimetersToInchesId,
  kFeetToInchesId,
  kMetersToFeetId,
  kMilesToFeetId,
  kMilesToYardsId,
  kMilesToMetersId,
};

// ---- Formulas: inputs, gPi and constants enter widened exactly. ----
inline Extended In(const CalcValues& v, std::size_t slot) {
  return Widen(v.input.at(slot));
}
inline Extended Pi(const CalcValues& v) {
  return Widen(v.gPi);
}
// x^2 and x^3 are the power function, never products: its rounding shows in the results.
inline Extended Squared(Extended x) {
  return Power(x, Widen(2));
}
inline Extended Cubed(Extended x) {
  return Power(x, Widen(3));
}

// The row of a screen table whose id is `id`. Callers initialise constexpr values with it, so
// an id missing from the table does not compile (constexpr, not consteval: clang 14 rejects the
// consteval call from a template).
template <typename Table>
constexpr std::size_t RowOf(const Table& table, std::uint16_t id) {
  for (std::size_t row = 0; row < std::size(table); ++row) {
    if (table[row].id == id) return row;
  }
  throw "no row with this id";
}

// ---- Layout ----
// The usual calculation: one prompt per row from row 13 at column 10, then the formula, then
// the result line two rows below the last prompt: the cursor at `column`, the items, the line
// end. Nothing is printed when the formula fails, so an error report follows the last prompt.
inline CalcScreen AskAndAnswer(std::uint16_t id, std::initializer_list<std::string_view> prompts,
                               int column, const std::vector<CalcStep>& items, Formula formula,
                               FieldKind kind = FieldKind::Double) {
  std::vector<CalcStep> body;
  int row = 13;
  for (std::string_view prompt : prompts) {
    body.push_back(At(row++, 10));
    body.push_back(Ask(prompt, kind));
  }
  body.push_back(Compute());
  body.push_back(At(row + 1, column));
  body.insert(body.end(), items.begin(), items.end());
  body.push_back(EndLine());
  return CalcScreen(id, std::move(body), formula);
}

// The labelled line: the label, then result 0.
inline CalcScreen AskAndAnswer(std::uint16_t id, std::initializer_list<std::string_view> prompts,
                               std::string_view label, Formula formula,
                               FieldKind kind = FieldKind::Double) {
  return AskAndAnswer(id, prompts, 10, {Item(label), ResultItem(0)}, formula, kind);
}

}  // namespace qv::calc
