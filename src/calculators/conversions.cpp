// The conversion menu, the two temperature conversions and the twelve length conversions.

#include "calculators/formulas.h"
#include "calculators/groups.h"
#include "calculators/layouts.h"

namespace qv::calc {

namespace {

// The factors with a fraction are the Singles nearest 2.54, 0.3048 and 1609.344.
constexpr float kInchInCentimeters = 2.54f;
// Shared by both directions, multiplied for feet to meters and divided for meters to feet, so a
// change here keeps the two in step. The Single is really about 0.30480000377, so a million feet
// come to about 304800.0038 meters.
constexpr float kFootInMeters = 0.3048f;
// The Single is about 1609.343994, a little under the decimal written here. It is not derived from
// the foot: 5280 * kFootInMeters is about 1609.344020, so going from miles to meters by way of
// feet differs slightly from the direct conversion.
constexpr float kMileInMeters = 1609.344f;

// The question on row 13; on row 15 "There are", the result, the middle text, the value asked
// for, the closing text.
constexpr CalcBody Length(std::string_view question, std::string_view middle,
                          std::string_view closing) {
  // With a single question, InputItem(0) is the only entry there is to echo. For inches to feet,
  // an entry of 30 gives the result 2.5, then "feet in", 30 and "inches.". So middle names the
  // unit of the result, while closing names the unit asked for and carries the full stop. All
  // three parameters have the same type, and swapping two of them would still compile.
  return AskAndAnswer({question}, 10,
                      {Item("There are"), ResultItem(), Item(middle), InputItem(0), Item(closing)});
}

// One calculation screen for each menu option. kConversionMenu reaches them by address, and since
// they share one type, a wrong pairing there would compile and simply run another conversion.
struct Conversions {
  // The order is that of the options, and the second seven undo the first seven: option n + 7 is
  // the inverse of option n, as with 2 (inches to centimeters) and 9 (centimeters to inches). Keep
  // the initialisers below in this same order, as the language requires.
  CalcScreen fahrenheitToCelsius, inchesToCentimeters, inchesToFeet, feetToMeters, feetToMiles,
      yardsToMiles, metersToMiles, celsiusToFahrenheit, centimetersToInches, feetToInches,
      metersToFeet, milesToFeet, milesToYards, milesToMeters;
};

// Option n carries the number 0x50 + n, so option 14 has 0x5E. The lengths share the layout built
// by Length; the two temperatures spell out their steps, with Compute() after the question and
// before ResultItem(), since the result needs the entry and the sentence needs the result. The
// factors 12, 1760 and 5280 are whole numbers and exact, so only the conversions between metric
// and other units carry the rounding of a Single factor.
constinit const Conversions kConversions = {
    // The temperature questions are split: the first part ends its line at row 13, so the
    // prompt stands at row 14, column 1, and the answer follows at row 15. Here the result line
    // starts where the entry left the cursor: column 1 of row 15.
    .fahrenheitToCelsius = {0x51,
                            {At(13, 10),
                             SayLine("How many degrees Fahrenheit do you wish to convert "),
                             Ask("into degrees Celsius"), Compute(), Item(""), ResultItem(),
                             Item("degrees Celsius is equal to"), InputItem(0),
                             Item("degrees Fahrenheit."), EndLine()},
                            [](const CalcInputs& v) {
                              // The offset comes off before scaling: 212 gives 180 * 5 = 900, then
                              // 900 / 9 = 100. Multiplying before dividing keeps such cases exact,
                              // whereas 5 / 9 formed first would already be rounded, and as plain
                              // integers it would be 0.
                              return ((In(v, 0) - Widen(32)) * Widen(5)) / Widen(9);
                            }},
    .inchesToCentimeters = {0x52,
                            Length("How many inches do you want to convert into centimeters",
                                   "centimeters in", "inches."),
                            [](const CalcInputs& v) {
                              // An entry of 10 gives about 25.4. The Single is a shade below 2.54,
                              // so 100 inches come to about 253.9999962.
                              return In(v, 0) * Widen(kInchInCentimeters);
                            }},
    .inchesToFeet = {0x53,
                     Length("How many inches do you want to convert into feet", "feet in",
                            "inches."),
                     [](const CalcInputs& v) { return In(v, 0) / Widen(12); }},
    .feetToMeters = {0x54,
                     Length("How many feet do you want to convert into meters", "meters in",
                            "feet."),
                     [](const CalcInputs& v) { return In(v, 0) * Widen(kFootInMeters); }},
    .feetToMiles = {0x55,
                    Length("How many feet do you want to convert into miles", "miles in", "feet."),
                    [](const CalcInputs& v) { return In(v, 0) / Widen(5280); }},
    .yardsToMiles = {0x56,
                     Length("How many yards do you want to convert into miles", "miles in",
                            "yards."),
                     [](const CalcInputs& v) { return In(v, 0) / Widen(1760); }},
    .metersToMiles = {0x57,
                      Length("How many meters do you want to convert into miles", "miles in",
                             "meters."),
                      [](const CalcInputs& v) { return In(v, 0) / Widen(kMileInMeters); }},
    .celsiusToFahrenheit = {0x58,
                            {At(13, 10),
                             SayLine("How many degrees Celsius do you want to convert "),
                             Ask("into degrees Fahrenheit"), Compute(), At(15, 10), Item(""),
                             ResultItem(), Item("degrees Fahrenheit is equal to"), InputItem(0),
                             Item("degrees Celsius."), EndLine()},
                            [](const CalcInputs& v) {
                              // The steps of the Fahrenheit formula undone in reverse, so 32 is
                              // added last: 100 gives 900 / 5 = 180, then 212. At -40 the scales
                              // meet: -360 / 5 = -72, and -72 + 32 = -40.
                              return ((In(v, 0) * Widen(9)) / Widen(5)) + Widen(32);
                            }},
    .centimetersToInches = {0x59,
                            Length("How many centimeters do you want to convert into inches",
                                   "inches in", "centimeters."),
                            [](const CalcInputs& v) {
                              // Dividing by the same constant, rather than multiplying by a
                              // rounded reciprocal, makes this the inverse of inches to
                              // centimeters up to the rounding of the arithmetic: 25.4 gives about
                              // 10.
                              return In(v, 0) / Widen(kInchInCentimeters);
                            }},
    .feetToInches = {0x5A,
                     Length("How many feet do you want to convert into inches", "inches in",
                            "feet."),
                     [](const CalcInputs& v) { return In(v, 0) * Widen(12); }},
    .metersToFeet = {0x5B,
                     Length("How many meters do you want to convert into feet", "feet in",
                            "meters."),
                     [](const CalcInputs& v) { return In(v, 0) / Widen(kFootInMeters); }},
    .milesToFeet = {0x5C,
                    Length("How many miles do you want to convert into feet", "feet in", "miles."),
                    [](const CalcInputs& v) { return In(v, 0) * Widen(5280); }},
    .milesToYards = {0x5D,
                     Length("How many miles do you want to convert into yards", "yards in",
                            "miles."),
                     [](const CalcInputs& v) { return In(v, 0) * Widen(1760); }},
    .milesToMeters = {0x5E,
                      Length("How many miles do you want to convert into meters", "meters in",
                             "miles."),
                      [](const CalcInputs& v) { return In(v, 0) * Widen(kMileInMeters); }},
};

}  // namespace

// Options 10 to 14 start one column left so that every full stop of the right column is at 41.
constinit const MenuScreen kConversionMenu{
    0x50,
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
    10,
    "Which one do you choose",
    {{"1", &kConversions.fahrenheitToCelsius},
     {"2", &kConversions.inchesToCentimeters},
     {"3", &kConversions.inchesToFeet},
     {"4", &kConversions.feetToMeters},
     {"5", &kConversions.feetToMiles},
     {"6", &kConversions.yardsToMiles},
     {"7", &kConversions.metersToMiles},
     {"8", &kConversions.celsiusToFahrenheit},
     {"9", &kConversions.centimetersToInches},
     {"10", &kConversions.feetToInches},
     {"11", &kConversions.metersToFeet},
     {"12", &kConversions.milesToFeet},
     {"13", &kConversions.milesToYards},
     {"14", &kConversions.milesToMeters}}};

}  // namespace qv::calc
