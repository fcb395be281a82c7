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

// Options 10 to 14 start one column left so that every full stop of the right column is at 41.
constexpr auto kConversions = Menu(
    FirstId(Group::Conversions),
    {{13, 10, "You have chosen to do miscellaneous conVersions."},
     {14, 10, "Please choose from one of the options below..."}},
    {
        // The temperature questions are split: the first part ends its line at row 13, so the
        // prompt stands at row 14, column 1, and the answer follows at row 15. Here the result
        // line starts where the entry left the cursor: column 1 of row 15.
        Calculation(
            {16, 10, "1. Fahrenheit to Celsius"},
            {At(13, 10), SayLine("How many degrees Fahrenheit do you wish to convert "),
             Ask("into degrees Celsius"), Compute(), Item(""), ResultItem(),
             Item("degrees Celsius is equal to"), InputItem(0), Item("degrees Fahrenheit."),
             EndLine()},
            [](const CalcInputs& v) { return ((In(v, 0) - Widen(32)) * Widen(5)) / Widen(9); }),
        Calculation({17, 10, "2. Inches to Centimeters"},
                    Length("How many inches do you want to convert into centimeters",
                           "centimeters in", "inches."),
                    [](const CalcInputs& v) { return In(v, 0) * Widen(kInchInCentimeters); }),
        Calculation(
            {18, 10, "3. Inches to Feet"},
            Length("How many inches do you want to convert into feet", "feet in", "inches."),
            [](const CalcInputs& v) { return In(v, 0) / Widen(12); }),
        Calculation(
            {19, 10, "4. Feet to Meters"},
            Length("How many feet do you want to convert into meters", "meters in", "feet."),
            [](const CalcInputs& v) { return In(v, 0) * Widen(kFootInMeters); }),
        Calculation({20, 10, "5. Feet to Miles"},
                    Length("How many feet do you want to convert into miles", "miles in", "feet."),
                    [](const CalcInputs& v) { return In(v, 0) / Widen(5280); }),
        Calculation(
            {21, 10, "6. Yards to Miles"},
            Length("How many yards do you want to convert into miles", "miles in", "yards."),
            [](const CalcInputs& v) { return In(v, 0) / Widen(1760); }),
        Calculation(
            {22, 10, "7. Meters to Miles"},
            Length("How many meters do you want to convert into miles", "miles in", "meters."),
            [](const CalcInputs& v) { return In(v, 0) / Widen(kMileInMeters); }),
        Calculation(
            {16, 40, "8. Celsius to Fahrenheit"},
            {At(13, 10), SayLine("How many degrees Celsius do you want to convert "),
             Ask("into degrees Fahrenheit"), Compute(), At(15, 10), Item(""), ResultItem(),
             Item("degrees Fahrenheit is equal to"), InputItem(0), Item("degrees Celsius."),
             EndLine()},
            [](const CalcInputs& v) { return ((In(v, 0) * Widen(9)) / Widen(5)) + Widen(32); }),
        Calculation({17, 40, "9. Centimeters to Inches"},
                    Length("How many centimeters do you want to convert into inches", "inches in",
                           "centimeters."),
                    [](const CalcInputs& v) { return In(v, 0) / Widen(kInchInCentimeters); }),
        Calculation(
            {18, 39, "10. Feet to Inches"},
            Length("How many feet do you want to convert into inches", "inches in", "feet."),
            [](const CalcInputs& v) { return In(v, 0) * Widen(12); }),
        Calculation(
            {19, 39, "11. Meters to Feet"},
            Length("How many meters do you want to convert into feet", "feet in", "meters."),
            [](const CalcInputs& v) { return In(v, 0) / Widen(kFootInMeters); }),
        Calculation({20, 39, "12. Miles to Feet"},
                    Length("How many miles do you want to convert into feet", "feet in", "miles."),
                    [](const CalcInputs& v) { return In(v, 0) * Widen(5280); }),
        Calculation(
            {21, 39, "13. Miles to Yards"},
            Length("How many miles do you want to convert into yards", "yards in", "miles."),
            [](const CalcInputs& v) { return In(v, 0) * Widen(1760); }),
        Calculation(
            {22, 39, "14. Miles to Meters"},
            Length("How many miles do you want to convert into meters", "meters in", "miles."),
            [](const CalcInputs& v) { return In(v, 0) * Widen(kMileInMeters); }),
    },
    10, "Which one do you choose");

static_assert(IdsFitGroup(Group::Conversions, kConversions),
              "screen ids collide or leave the group's block");

}  // namespace

constinit const MenuScreen kConversionMenu{kConversions};

}  // namespace qv::calc
