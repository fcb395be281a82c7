// The conversion menu, the two temperature conversions and the twelve length conversions.

#include <array>

#include "calculators/groups.h"
#include "calculators/patterns.h"

namespace qv {

using calc::AskAndAnswer;
using calc::In;

namespace {

// The factors with a fraction are the Singles nearest 2.54, 0.3048 and 1609.344.
constexpr float kInchInCentimeters = 2.54f;
constexpr float kFootInMeters = 0.3048f;
constexpr float kMileInMeters = 1609.344f;

// "There are", the result, the middle text, the value asked for, the closing text.
struct LengthConversion {
  std::uint16_t id;
  std::string_view question;
  Formula formula;
  std::string_view middle;
  std::string_view closing;
};
constexpr std::array<LengthConversion, 12> kLengths = {{
    {calc::kInchesToCentimetersId, "How many inches do you want to convert into centimeters",
     [](CalcValues& v) { v.result[0] = StoreDouble(In(v, 0) * Widen(kInchInCentimeters)); },
     "centimeters in", "inches."},
    {calc::kInchesToFeetId, "How many inches do you want to convert into feet",
     [](CalcValues& v) { v.result[0] = StoreDouble(In(v, 0) / Widen(12)); }, "feet in", "inches."},
    {calc::kFeetToMetersId, "How many feet do you want to convert into meters",
     [](CalcValues& v) { v.result[0] = StoreDouble(In(v, 0) * Widen(kFootInMeters)); }, "meters in",
     "feet."},
    {calc::kFeetToMilesId, "How many feet do you want to convert into miles",
     [](CalcValues& v) { v.result[0] = StoreDouble(In(v, 0) / Widen(5280)); }, "miles in", "feet."},
    {calc::kYardsToMilesId, "How many yards do you want to convert into miles",
     [](CalcValues& v) { v.result[0] = StoreDouble(In(v, 0) / Widen(1760)); }, "miles in",
     "yards."},
    {calc::kMetersToMilesId, "How many meters do you want to convert into miles",
     [](CalcValues& v) { v.result[0] = StoreDouble(In(v, 0) / Widen(kMileInMeters)); }, "miles in",
     "meters."},
    {calc::kCentimetersToInchesId, "How many centimeters do you want to convert into inches",
     [](CalcValues& v) { v.result[0] = StoreDouble(In(v, 0) / Widen(kInchInCentimeters)); },
     "inches in", "centimeters."},
    {calc::kFeetToInchesId, "How many feet do you want to convert into inches",
     [](CalcValues& v) { v.result[0] = StoreDouble(In(v, 0) * Widen(12)); }, "inches in", "feet."},
    {calc::kMetersToFeetId, "How many meters do you want to convert into feet",
     [](CalcValues& v) { v.result[0] = StoreDouble(In(v, 0) / Widen(kFootInMeters)); }, "feet in",
     "meters."},
    {calc::kMilesToFeetId, "How many miles do you want to convert into feet",
     [](CalcValues& v) { v.result[0] = StoreDouble(In(v, 0) * Widen(5280)); }, "feet in", "miles."},
    {calc::kMilesToYardsId, "How many miles do you want to convert into yards",
     [](CalcValues& v) { v.result[0] = StoreDouble(In(v, 0) * Widen(1760)); }, "yards in",
     "miles."},
    {calc::kMilesToMetersId, "How many miles do you want to convert into meters",
     [](CalcValues& v) { v.result[0] = StoreDouble(In(v, 0) * Widen(kMileInMeters)); }, "meters in",
     "miles."},
}};

// One screen per row of kLengths: the question on row 13, the answer on row 15.
template <std::uint16_t id>
const ShellScreen& LengthScreen() {
  constexpr const LengthConversion& c = kLengths[calc::RowOf(kLengths, id)];
  static const CalcScreen screen = AskAndAnswer(
      c.id, {c.question}, 10,
      {Item("There are"), ResultItem(0), Item(c.middle), InputItem(0), Item(c.closing)}, c.formula);
  return screen;
}

}  // namespace

const ShellScreen& ConversionMenu() {
  // Options 10 to 14 start one column left so that every full stop of the right column is at 41.
  static const MenuScreen menu(calc::kConversionMenuId,
                               {{13, 10, "You have chosen to do miscellaneous conVersions."},
                                {14, 10, "Please choose from one of the options below..."}},
                               {{16, 10, "1. Fahrenheit to Celsius"},
                                {17, 10, "2. Inches to Centimeters"},
                                {18, 10, "3. Inches to Feet"},
                                {19, 10, "4. Feet to Meters"},
                                {20, 10, "5. Feet to Miles"},
                                {21, 10, "6. Yards to Miles"},
                                {22, 10, "7. Meters to Miles"},
                                {16, 40, "8. Celsius to Fahrenheit"},
                                {17, 40, "9. Centimeters to Inches"},
                                {18, 39, "10. Feet to Inches"},
                                {19, 39, "11. Meters to Feet"},
                                {20, 39, "12. Miles to Feet"},
                                {21, 39, "13. Miles to Yards"},
                                {22, 39, "14. Miles to Meters"}},
                               10, "Which one do you choose",
                               {{"1", FahrenheitToCelsius},
                                {"2", InchesToCentimeters},
                                {"3", InchesToFeet},
                                {"4", FeetToMeters},
                                {"5", FeetToMiles},
                                {"6", YardsToMiles},
                                {"7", MetersToMiles},
                                {"8", CelsiusToFahrenheit},
                                {"9", CentimetersToInches},
                                {"10", FeetToInches},
                                {"11", MetersToFeet},
                                {"12", MilesToFeet},
                                {"13", MilesToYards},
                                {"14", MilesToMeters}});
  return menu;
}

// The temperature questions are split: the first part ends its line at row 13, so the prompt
// stands at row 14, column 1, and the answer follows at row 15.
const ShellScreen& FahrenheitToCelsius() {
  // The result line starts where the entry left the cursor: column 1 of row 15.
  static const CalcScreen screen(
      calc::kFahrenheitToCelsiusId,
      {At(13, 10), SayLine("How many degrees Fahrenheit do you wish to convert "),
       Ask("into degrees Celsius"), Compute(), Item(""), ResultItem(0),
       Item("degrees Celsius is equal to"), InputItem(0), Item("degrees Fahrenheit."), EndLine()},
      [](CalcValues& v) {
        v.result[0] = StoreDouble(((In(v, 0) - Widen(32)) * Widen(5)) / Widen(9));
      });
  return screen;
}

const ShellScreen& CelsiusToFahrenheit() {
  static const CalcScreen screen(
      calc::kCelsiusToFahrenheitId,
      {At(13, 10), SayLine("How many degrees Celsius do you want to convert "),
       Ask("into degrees Fahrenheit"), Compute(), At(15, 10), Item(""), ResultItem(0),
       Item("degrees Fahrenheit is equal to"), InputItem(0), Item("degrees Celsius."), EndLine()},
      [](CalcValues& v) {
        v.result[0] = StoreDouble(((In(v, 0) * Widen(9)) / Widen(5)) + Widen(32));
      });
  return screen;
}

const ShellScreen& InchesToCentimeters() {
  return LengthScreen<calc::kInchesToCentimetersId>();
}
const ShellScreen& InchesToFeet() {
  return LengthScreen<calc::kInchesToFeetId>();
}
const ShellScreen& FeetToMeters() {
  return LengthScreen<calc::kFeetToMetersId>();
}
const ShellScreen& FeetToMiles() {
  return LengthScreen<calc::kFeetToMilesId>();
}
const ShellScreen& YardsToMiles() {
  return LengthScreen<calc::kYardsToMilesId>();
}
const ShellScreen& MetersToMiles() {
  return LengthScreen<calc::kMetersToMilesId>();
}
const ShellScreen& CentimetersToInches() {
  return LengthScreen<calc::kCentimetersToInchesId>();
}
const ShellScreen& FeetToInches() {
  return LengthScreen<calc::kFeetToInchesId>();
}
const ShellScreen& MetersToFeet() {
  return LengthScreen<calc::kMetersToFeetId>();
}
const ShellScreen& MilesToFeet() {
  return LengthScreen<calc::kMilesToFeetId>();
}
const ShellScreen& MilesToYards() {
  return LengthScreen<calc::kMilesToYardsId>();
}
const ShellScreen& MilesToMeters() {
  return LengthScreen<calc::kMilesToMetersId>();
}

}  // namespace qv
