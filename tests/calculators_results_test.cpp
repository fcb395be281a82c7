// Calculation results as the user sees them: the result rows at their rows and columns, the
// verdicts, and the run-time errors that end the program instead of a result.
//
// Expected numbers are the exact values of the formulas evaluated with the program's rules
// (Single constants and gPi, 64-bit intermediates, rounding on storing), worked out with exact
// rational arithmetic and high-precision sine and tangent, then printed to 16 (or 7) digits.

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "calculators_support.h"

namespace qv {
namespace {

using test::CalcRun;
using test::ExpectRow;
using test::RowText;
using test::TextRow;
namespace path = test::path;

// The keys that open a calculation from the main menu and answer its prompts.
std::string Keys(std::string_view group, std::string_view key,
                 std::initializer_list<std::string_view> inputs) {
  // The group's path already ends with a newline, so the menu key can follow at once. Keys(math,
  // "4", {"5", "0"}) gives the math path followed by "4\n5\n0\n": choose division, enter 5, enter
  // 0.
  std::string keys(group);
  keys += key;
  keys += '\n';
  for (std::string_view input : inputs) {
    keys += input;
    // Each input is ended by its own newline, the last one too; without it the final prompt would
    // still be waiting and no result would be computed.
    keys += '\n';
  }
  return keys;
}

// A calculation that is expected to succeed and stop at the return prompt. Rows not listed here
// are not compared, except the return prompt's row, which the test checks for each case.
struct ResultCase {
  const char* what;
  std::string keys;
  std::vector<RowText> rows;
};

// Each case runs the program from the main menu through one calculation. Passing means that the
// keys ran out at the return prompt, that no report was made, and that the listed rows read
// exactly as given.
TEST(CalculatorResults, RowsAsPrinted) {
  // The names shorten the table: each is the key path to one calculator menu, and Keys adds the
  // menu key and the inputs.
  const std::string_view vol = path::kVolumes, area = path::kAreas, misc = path::kMisc,
                         math = path::kMath, trig = path::kTrig, conv = path::kConversions;
  // The verdicts take the place of a number and stand on row 19. The legs may come in either
  // order, since their squares are added: 4 3 5 gives the root 5 just as 3 4 5 does, while 3 4 6
  // fails because 5 is not 6.
  const char* kTriple = "They make up a Pythagorean triple.";
  // Inputs .5, 1.2 and 1.3 get this verdict although .25 + 1.44 = 1.69 and its root is 1.3. The
  // root is stored as a Single, about 1.29999995, which no longer equals the 1.3 that was entered.
  const char* kNoTriple = "They do not make up a Pythagorean triple.";
  // A number that is not negative is printed with a blank where the sign would be, so the texts
  // read "is 24" but "is-8". A fraction has no zero before its point (.25), and a Double's
  // exponent is written with D. Wrapping goes by whole items: the long addition fills columns 9 to
  // 58 up to its equals sign, and the 23-character sum would end at column 81, so it moves to row
  // 17, column 1, with its leading blank. Changing a text or a starting column can therefore move
  // a result to another row.
  const ResultCase cases[] = {
      // Volumes.
      {"rectangular solid 2 3 4",
       Keys(vol, "2", {"2", "3", "4"}),
       {{17, 10, "The volume of the rectangular solid is 24"}}},
      {"pyramid 9 4", Keys(vol, "4", {"9", "4"}), {{16, 10, "The volume of the pyramid is 12"}}},
      {"cylinder 1 1: gPi itself",
       Keys(vol, "3", {"1", "1"}),
       {{16, 10, "The area of the cylinder is 3.141592741012573"}}},
      {"cone 1 3",
       Keys(vol, "5", {"1", "3"}),
       {{16, 10, "The volume of the cone is 3.141592741012573"}}},
      {"cone radius 0", Keys(vol, "5", {"0", "7"}), {{16, 10, "The volume of the cone is 0"}}},
      {"cube 0", Keys(vol, "1", {"0"}), {{15, 10, "The volume of the cube is 0"}}},
      {"cube -2", Keys(vol, "1", {"-2"}), {{15, 10, "The volume of the cube is-8"}}},
      {"sphere 0", Keys(vol, "6", {"0"}), {{15, 10, "The volume of the sphere is 0"}}},
      {"rectangular solid with a negative side",
       Keys(vol, "2", {"-2", "3", "4"}),
       {{17, 10, "The volume of the rectangular solid is-24"}}},
      {"cube 175.7: the power function, whose last bit differs from the product's",
       Keys(vol, "1", {"175.7"}),
       {{15, 10, "The volume of the cube is 5423945.092999998"}}},
      {"sphere -1: a negative cube",
       Keys(vol, "6", {"-1"}),
       {{15, 10, "The volume of the sphere is-4.188790321350098"}}},
      {"cylinder radius -1: the square of its magnitude",
       Keys(vol, "3", {"-1", "1"}),
       {{16, 10, "The area of the cylinder is 3.141592741012573"}}},
      // Areas.
      {"circle 1: the circle factor itself",
       Keys(area, "1", {"1"}),
       {{15, 10, "The area of the circle is .785398006439209"}}},
      {"cylinder surface 1 1",
       Keys(area, "3", {"1", "1"}),
       {{16, 10, "The surface area of the cylinder is 12.56637096405029"}}},
      {"sphere surface 1",
       Keys(area, "10", {"1"}),
       {{15, 10, "The surface area of the sphere is 12.56637096405029"}}},
      {"cube surface 1", Keys(area, "2", {"1"}), {{15, 10, "The surface area of the cube is 6"}}},
      {"square 1", Keys(area, "7", {"1"}), {{15, 10, "The area of the square is 1"}}},
      {"parallelogram 3 2.5",
       Keys(area, "4", {"3", "2.5"}),
       {{16, 10, "The area of the parallelogram is 7.5"}}},
      {"rectangle 2.5 4",
       Keys(area, "5", {"2.5", "4"}),
       {{16, 10, "The area of the rectangle is 10"}}},
      {"rhombus altitude 0",
       Keys(area, "6", {"5", "0"}),
       {{16, 10, "The area of the rhombus is 0"}}},
      {"trapezoid 3 5 4",
       Keys(area, "8", {"3", "5", "4"}),
       {{17, 10, "The area of the trapezoid is 16"}}},
      {"triangle 6 4", Keys(area, "9", {"6", "4"}), {{16, 10, "The area of the triangle is 12"}}},
      // Miscellaneous geometry.
      {"angles 30 60",
       Keys(misc, "1", {"30", "60"}),
       {{16, 10, "The measure of the third angle is 90"}}},
      {"angles 100 100",
       Keys(misc, "1", {"100", "100"}),
       {{16, 10, "The measure of the third angle is-20"}}},
      {"angles 30.1 0: Single inputs",
       Keys(misc, "1", {"30.1", "0"}),
       {{16, 10, "The measure of the third angle is 149.8999996185303"}}},
      {"legs 3 4",
       Keys(misc, "2", {"3", "4"}),
       {{16, 10, "The hypotenuse of the right triangle is 5"}}},
      {"triple 3 4 5", Keys(misc, "3", {"3", "4", "5"}), {{19, 10, kTriple}}},
      {"triple 5 12 13", Keys(misc, "3", {"5", "12", "13"}), {{19, 10, kTriple}}},
      {"triple 6 8 10", Keys(misc, "3", {"6", "8", "10"}), {{19, 10, kTriple}}},
      {"triple 4 3 5 out of order", Keys(misc, "3", {"4", "3", "5"}), {{19, 10, kTriple}}},
      {"no triple 3 4 6", Keys(misc, "3", {"3", "4", "6"}), {{19, 10, kNoTriple}}},
      {"no triple 0.5 1.2 1.3: the root is a Single",
       Keys(misc, "3", {"0.5", "1.2", "1.3"}),
       {{19, 10, kNoTriple}}},
      {"diagonal 1",
       Keys(misc, "4", {"1"}),
       {{15, 10, "The length of the diagonals of the square is 1.414213562373095"}}},
      {"diagonal 0",
       Keys(misc, "4", {"0"}),
       {{15, 10, "The length of the diagonals of the square is 0"}}},
      {"altitude 2",
       Keys(misc, "5", {"2"}),
       {{15, 10, "The altitude of the equilateral triangle is 1.732050807568877"}}},
      {"circumference 1",
       Keys(misc, "6", {"1"}),
       {{15, 10, "The circumference of the circle is 3.141592741012573"}}},
      // Simple math: equation lines from column 9, the first digit in column 10.
      {"addition 2 3", Keys(math, "1", {"2", "3"}), {{16, 9, " 2 + 3 = 5"}}},
      {"subtraction 10 4", Keys(math, "2", {"10", "4"}), {{16, 9, " 10 - 4 = 6"}}},
      {"multiplication -3 4: the sign on column 9",
       Keys(math, "3", {"-3", "4"}),
       {{16, 9, "-3 * 4 =-12"}}},
      {"addition that wraps",
       Keys(math, "1", {"1.234567890123456E+300", "1.234567890123456E+300"}),
       {{16, 9, " 1.234567890123456D+300 + 1.234567890123456D+300 ="},
        {17, 1, " 2.469135780246912D+300"}}},
      {"division 1 4: a Single", Keys(math, "4", {"1", "4"}), {{16, 9, " 1 / 4 = .25"}}},
      {"division 1 3: Single form", Keys(math, "4", {"1", "3"}), {{16, 9, " 1 / 3 = .3333333"}}},
      // Held as a Double, this quotient would print 1.000001 in the Single form.
      {"division 1.00000053 1: the quotient is stored as a Single",
       Keys(math, "4", {"1.00000053", "1"}),
       {{16, 9, " 1.00000053 / 1 = 1"}}},
      {"percentage 1 4", Keys(math, "6", {"1", "4"}), {{16, 10, "The percentage is .25"}}},
      {"square root 2",
       Keys(math, "5", {"2"}),
       {{15, 10, "The square root of 2 is 1.414213562373095"}}},
      {"square root 0", Keys(math, "5", {"0"}), {{15, 10, "The square root of 0 is 0"}}},
      // Trigonometry with the Single gPi.
      {"sine 30",
       Keys(trig, "1", {"30"}),
       {{15, 10, "The sine of a 30 \u00b0 angle is .5000000126183913"}}},
      {"tangent 45",
       Keys(trig, "3", {"45"}),
       {{15, 10, "The tangent of a 45 \u00b0 angle is 1.000000043711391"}}},
      {"sine 180",
       Keys(trig, "1", {"180"}),
       {{15, 10, "The sine of a 180 \u00b0 angle is-8.742278000367459D-08"}}},
      {"tangent 90: large, no error",
       Keys(trig, "3", {"90"}),
       {{15, 10, "The tangent of a 90 \u00b0 angle is-22877332.42886959"}}},
      // Temperatures: the split question, the result from column 1 or column 10.
      {"Fahrenheit 212",
       Keys(conv, "1", {"212"}),
       {{13, 10, "How many degrees Fahrenheit do you wish to convert"},
        {14, 1, "into degrees Celsius? 212"},
        {15, 1, " 100 degrees Celsius is equal to 212 degrees Fahrenheit."}}},
      {"Fahrenheit 32",
       Keys(conv, "1", {"32"}),
       {{15, 1, " 0 degrees Celsius is equal to 32 degrees Fahrenheit."}}},
      {"Fahrenheit -40",
       Keys(conv, "1", {"-40"}),
       {{15, 1, "-40 degrees Celsius is equal to-40 degrees Fahrenheit."}}},
      {"Celsius 100",
       Keys(conv, "8", {"100"}),
       {{13, 10, "How many degrees Celsius do you want to convert"},
        {14, 1, "into degrees Fahrenheit? 100"},
        {15, 10, " 212 degrees Fahrenheit is equal to 100 degrees Celsius."}}},
      {"Celsius -40",
       Keys(conv, "8", {"-40"}),
       {{15, 10, "-40 degrees Fahrenheit is equal to-40 degrees Celsius."}}},
      {"Fahrenheit 1.234567890123456E+300: the closing text wraps",
       Keys(conv, "1", {"1.234567890123456E+300"}),
       {{15, 1, " 6.858710500685866D+299 degrees Celsius is equal to 1.234567890123456D+300"},
        {16, 1, "degrees Fahrenheit."}}},
      // Lengths with the Single factors.
      {"inches 1",
       Keys(conv, "2", {"1"}),
       {{15, 10, "There are 2.539999961853027 centimeters in 1 inches."}}},
      {"inches 10",
       Keys(conv, "2", {"10"}),
       {{15, 10, "There are 25.39999961853027 centimeters in 10 inches."}}},
      {"centimeters 2.54",
       Keys(conv, "9", {"2.54"}),
       {{15, 10, "There are 1.000000015018493 inches in 2.54 centimeters."}}},
      {"feet to meters 1",
       Keys(conv, "4", {"1"}),
       {{15, 10, "There are .3048000037670135 meters in 1 feet."}}},
      {"meters to feet 1",
       Keys(conv, "11", {"1"}),
       {{15, 10, "There are 3.280839854465328 feet in 1 meters."}}},
      {"miles to meters 1",
       Keys(conv, "14", {"1"}),
       {{15, 10, "There are 1609.343994140625 meters in 1 miles."}}},
      {"meters to miles 1609.343994140625",
       Keys(conv, "7", {"1609.343994140625"}),
       {{15, 10, "There are 1 miles in 1609.343994140625 meters."}}},
      {"inches to feet 12", Keys(conv, "3", {"12"}), {{15, 10, "There are 1 feet in 12 inches."}}},
      {"feet to miles 5280",
       Keys(conv, "5", {"5280"}),
       {{15, 10, "There are 1 miles in 5280 feet."}}},
      {"yards to miles 1760",
       Keys(conv, "6", {"1760"}),
       {{15, 10, "There are 1 miles in 1760 yards."}}},
  };
  for (const ResultCase& c : cases) {
    CalcRun run(c.keys);
    // The run waits at the return prompt: no error came first.
    EXPECT_EQ(run.outcome.status, 3) << c.what;
    EXPECT_EQ(run.outcome.report, "") << c.what;
    // The label c.what names the calculation, as many cases share the same row and column.
    for (const RowText& want : c.rows) ExpectRow(run.screen(), want, c.what);
    // The prompt has a fixed place, whatever number of rows the question and the result took, so
    // one check serves all cases.
    ExpectRow(run.screen(), {26, 10, "Press the enter key to return to the main menu..."}, c.what);
  }
}

struct ErrorCase {
  const char* what;
  std::string keys;
  // The part of the report before " in ". The rest of the report is checked separately because it
  // is common to all cases.
  std::string_view message;
  int reportRow;  // the row the report starts on, column 1
  int pauseRow;   // the row of "Hit any key to return to system"
};

// A failing formula ends the program: the report one row below the cursor the last entry left,
// no result line, the exit pause, one key, the display given back, status 0.
TEST(CalculatorErrors, ReportInsteadOfTheResult) {
  // A case's reportRow follows from its questions. One question on row 13 leaves the cursor on row
  // 14 and the report on row 15; two questions give row 16. The Celsius question takes two rows by
  // itself, so it also gives 16. The triple has an instruction on row 13 and three questions from
  // row 15, which puts its report on row 19.
  const std::string_view vol = path::kVolumes, misc = path::kMisc, math = path::kMath,
                         trig = path::kTrig, conv = path::kConversions;
  // The message depends on the operands as well as the operation: 5 / 0 is a division by zero, but
  // 0 / 0 is reported as an overflow. Overflow can also come from storing: 1E+300 / 1 fits a
  // Double but not a Single, whose largest value is about 3.4E+38. Likewise 1.7E+308 added to
  // itself passes the Double limit of about 1.8E+308, and so does 1E+308 degrees Celsius once
  // multiplied by 1.8.
  const std::string_view kOverflow = "Overflow", kDivision = "Division by zero",
                         kIllegal = "Illegal function call";
  // A report longer than 80 characters runs on to the next row, and the pause moves down.
  const ErrorCase cases[] = {
      {"5 / 0", Keys(math, "4", {"5", "0"}), kDivision, 16, 18},
      {"0 / 0", Keys(math, "4", {"0", "0"}), kOverflow, 16, 18},
      {"1E+300 / 1 into a Single", Keys(math, "4", {"1E+300", "1"}), kOverflow, 16, 18},
      {"percentage 0 / 0", Keys(math, "6", {"0", "0"}), kOverflow, 16, 18},
      {"percentage 5 / 0", Keys(math, "6", {"5", "0"}), kDivision, 16, 18},
      {"addition beyond the Double range", Keys(math, "1", {"1.7E+308", "1.7E+308"}), kOverflow, 16,
       18},
      {"square root of -4", Keys(math, "5", {"-4"}), kIllegal, 15, 18},
      {"square root of -1", Keys(math, "5", {"-1"}), kIllegal, 15, 18},
      {"sine of 2E+11", Keys(trig, "1", {"2E+11"}), kIllegal, 15, 18},
      {"cosine of 2E+11", Keys(trig, "2", {"2E+11"}), kIllegal, 15, 18},
      {"tangent of -2E+11", Keys(trig, "3", {"-2E+11"}), kIllegal, 15, 18},
      {"miles to feet 1E+308", Keys(conv, "12", {"1E+308"}), kOverflow, 15, 17},
      {"Celsius 1E+308", Keys(conv, "8", {"1E+308"}), kOverflow, 16, 18},
      {"cube of 1E+200", Keys(vol, "1", {"1E+200"}), kOverflow, 15, 17},
      {"triple root beyond the Single range", Keys(misc, "3", {"1E+39", "0", "1"}), kOverflow, 19,
       21},
  };
  for (const ErrorCase& c : cases) {
    // Without this key the run would stop at the exit pause for lack of input, and the normal
    // ending checked below would not be reached.
    CalcRun run(c.keys + "x");  // the x ends the exit pause
    // A reported run-time error still counts as a normal end, unlike the 3 of a run that stops
    // waiting for keys.
    EXPECT_EQ(run.outcome.status, 0) << c.what;
    // Exactly one restore: the display must be given back on the error path, and not a second time
    // when the program ends.
    EXPECT_EQ(run.device.restores, 1) << c.what;
    const std::string& report = run.outcome.report;
    // Takes the text before the first " in ", so a new message that contains " in " itself would
    // be cut short here.
    EXPECT_EQ(report.substr(0, report.find(" in ")), c.message) << c.what;
    // The fixed text must begin right where the message ends, at index 8 for "Overflow". The
    // address after it is not compared with any value.
    EXPECT_EQ(report.find(" in line No line number in module ZORVANT  at address "),
              c.message.size())
        << c.what;
    // The report and nothing else on its rows (no result line before it), the pause after
    // one empty row.
    const std::string first = report.substr(0, 80);
    // The whole row is compared, so the start of a result line left before the report would fail
    // here. A report of up to 80 characters is taken complete by the substr above.
    EXPECT_EQ(TextRow(run.screen(), c.reportRow), first) << c.what;
    // "Illegal function call" and the fixed text come to 75 characters before the address, so
    // these reports need a second row. That is why they start on row 15 and pause on row 18, while
    // a one-row report from row 15 pauses on row 17.
    if (report.size() > 80) {
      EXPECT_EQ(TextRow(run.screen(), c.reportRow + 1), report.substr(80)) << c.what;
    }
    // The row just above the pause must be empty, whether the report took one row or two.
    EXPECT_EQ(TextRow(run.screen(), c.pauseRow - 1), "") << c.what;
    EXPECT_EQ(TextRow(run.screen(), c.pauseRow), "Hit any key to return to system") << c.what;
  }
}

// Division 5 / 0, step by step: the second entry leaves the cursor on row 15, the report takes
// row 16 from column 1, row 17 stays empty, the pause stands on row 18.
TEST(CalculatorErrors, DivisionByZeroLayout) {
  // The first entry is the number left of the division sign, so these keys compute 5 / 0 and not 0
  // / 5.
  CalcRun run(Keys(path::kMath, "4", {"5", "0"}) + "x");
  const Screen& s = run.screen();
  // The typed answer stays on the screen behind its question, one blank after the question mark.
  ExpectRow(s, {13, 10, "What is the divisor? 5"}, "5 / 0");
  ExpectRow(s, {14, 10, "What is the dividend? 0"}, "5 / 0");
  // The cursor waited here when the formula failed. An empty row shows that the report starts
  // below it and that no part of the equation was printed.
  EXPECT_EQ(TextRow(s, 15), "");
  // Searching backwards from position 0 can match at the start of the row and nowhere else, so a
  // result of 0 means that the row begins with this text. The address that follows is left open.
  EXPECT_EQ(TextRow(s, 16).rfind("Division by zero in line No line number in module ZORVANT  at "
                                 "address ",
                                 0),
            0u);
  EXPECT_EQ(TextRow(s, 17), "");
  EXPECT_EQ(TextRow(s, 18), "Hit any key to return to system");
  EXPECT_EQ(run.outcome.status, 0);
  // The calculation screens run in graphics mode, so this shows that the program's end has
  // switched the display back, with the report still readable on it.
  EXPECT_FALSE(s.InGraphicsMode());
}

}  // namespace
}  // namespace qv
