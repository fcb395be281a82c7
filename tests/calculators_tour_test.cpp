// A tour of every calculation screen in one run of the program itself: the headless view types
// one key script that opens every screen from the main menu, answers its prompts, dumps the
// screen's text at the result, and dumps it again at the main menu the return prompt leads
// back to. Every result row is read back from the dumps at its row and column. The screens
// toured are those of the calculator tables.
//
// Expected numbers were worked out apart from the program, with exact rational arithmetic under
// the program's rules (Single constants and gPi, 64-bit intermediates, rounding on storing).

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <initializer_list>
#include <string>
#include <vector>

#include "calculators_support.h"
#include "headless_run.h"

namespace {

namespace test = qv::test;
namespace path = qv::test::path;

// Separate from test::RowText in the support header, whose columns count bytes. Here the text is
// decoded to one cell per character before it is compared, so a column is a screen column even
// after a degree sign.
struct RowText {
  int row;
  int column;
  std::string text;  // UTF-8
};

// A prompt at its row and column, and what is typed at it.
struct Asked {
  // Row and column of the prompt's first character, both counted from 1; the typed input is
  // expected on the same row, right after the prompt.
  int row;
  int column;
  // Held without the closing "? ", which the test adds when it builds the expected row.
  std::string prompt;
  // Held without Enter, because the same string serves as keys to type and as text expected on the
  // screen; the script adds the newline.
  std::string input;
};

// One screen of the tour: the keys that reach it and the rows it must then show. A row may appear
// in asked or in shown but not in both, since the test keeps a single text for each row.
struct Stop {
  // Only labels failures; nothing is looked up by it.
  const char* screen;
  std::string menuKeys;  // from the main menu up to and with the screen's key
  // In the order the screen asks, because the inputs go into the script in this order.
  std::vector<Asked> asked;
  std::vector<RowText> shown;  // the other rows: the result line, any text before the prompts
};

// The usual prompts: one a row from row 13, at column 10.
std::vector<Asked> Prompts(std::initializer_list<std::pair<const char*, const char*>> prompts) {
  std::vector<Asked> asked;
  // The row advances with each prompt, so the three questions of RectangularSolidVolume land on
  // rows 13, 14 and 15. Screens that ask elsewhere, such as PythagoreanTripleTest from row 15,
  // list their Asked entries by hand.
  int row = 13;
  for (const auto& [prompt, input] : prompts) asked.push_back({row++, 10, prompt, input});
  return asked;
}

// The table is built on the first call and lives until the program ends, so the returned reference
// stays valid. The position of an entry matters: the test finds a screen's dumps by its index
// here.
const std::vector<Stop>& Tour() {
  // Copied from string views into strings so that each entry can append its own screen's key with
  // +.
  const std::string vol(path::kVolumes), area(path::kAreas), misc(path::kMisc), math(path::kMath),
      trig(path::kTrig), conv(path::kConversions);
  // Numbers are expected exactly as printed: no zero before the decimal point, and a blank where a
  // minus sign would stand. That is why the arithmetic results start at column 9: " 10 - 4 = 6"
  // has its first digit at column 10, while "-3 * 4 =-12" has its sign at column 9. The groups
  // hold 6 volumes, 10 areas, 6 miscellaneous, 6 arithmetic, 3 trigonometric and 14 conversion
  // screens, 45 together.
  static const std::vector<Stop> tour = {
      {"CubeVolume",
       vol + "1\n",
       Prompts({{"What is the length of one of the edges of the cube", "1.5"}}),
       {{15, 10, "The volume of the cube is 3.375"}}},
      {"RectangularSolidVolume",
       vol + "2\n",
       Prompts({{"What is the length of the rectangular solid", "2"},
                {"What is the width of the rectangular solid", "3"},
                {"What is the height of the rectangular solid", "4"}}),
       {{17, 10, "The volume of the rectangular solid is 24"}}},
      {"CylinderVolume",
       vol + "3\n",
       Prompts({{"What is the radius of the base of the cylinder", "1"},
                {"What is the height of the cylinder", "1"}}),
       {{16, 10, "The area of the cylinder is 3.141592741012573"}}},
      {"PyramidVolume",
       vol + "4\n",
       Prompts({{"What is the area of the base of the pyramid", "9"},
                {"What is the height of the pyramid", "4"}}),
       {{16, 10, "The volume of the pyramid is 12"}}},
      {"ConeVolume",
       vol + "5\n",
       Prompts({{"What is the radius of the base of the cone", "2"},
                {"What is the height of the cone", "3"}}),
       {{16, 10, "The volume of the cone is 12.56637096405029"}}},
      {"SphereVolume",
       vol + "6\n",
       Prompts({{"What is the radius of the sphere", "1"}}),
       {{15, 10, "The volume of the sphere is 4.188790321350098"}}},

      {"CircleArea",
       area + "1\n",
       Prompts({{"What is the diameter of the circle", "2"}}),
       {{15, 10, "The area of the circle is 3.141592025756836"}}},
      {"CubeSurfaceArea",
       area + "2\n",
       Prompts({{"What is the length of one of the bases of the cube", "2"}}),
       {{15, 10, "The surface area of the cube is 24"}}},
      {"CylinderSurfaceArea",
       area + "3\n",
       Prompts(
           {{"What is the radius of the base", "1"}, {"What is the height of the cylinder", "2"}}),
       {{16, 10, "The surface area of the cylinder is 18.84955644607544"}}},
      {"ParallelogramArea",
       area + "4\n",
       Prompts({{"What is the base of the parallelogram", "3"},
                {"What is the altitude of the parallelogram", "2.5"}}),
       {{16, 10, "The area of the parallelogram is 7.5"}}},
      {"RectangleArea",
       area + "5\n",
       Prompts({{"What is the length of the rectangle", "2.5"},
                {"What is the width of the rectangle", "4"}}),
       {{16, 10, "The area of the rectangle is 10"}}},
      {"RhombusArea",
       area + "6\n",
       Prompts({{"What is the base of the rhombus", "4"},
                {"What is the altitude of the rhombus", "1.5"}}),
       {{16, 10, "The area of the rhombus is 6"}}},
      {"SquareArea",
       area + "7\n",
       Prompts({{"What is the length of one of the sides of the square", "1.1"}}),
       {{15, 10, "The area of the square is 1.21"}}},
      {"TrapezoidArea",
       area + "8\n",
       Prompts({{"What is the length of one of the bases of the trapezoid", "3"},
                {"What is the length of the other base of the trapezoid", "5"},
                {"What is the altitude of the trapezoid", "4"}}),
       {{17, 10, "The area of the trapezoid is 16"}}},
      {"TriangleArea",
       area + "9\n",
       Prompts({{"What is the base of the triangle", "6"},
                {"What is the height of the triangle", "4"}}),
       {{16, 10, "The area of the triangle is 12"}}},
      {"SphereSurfaceArea",
       area + "10\n",
       Prompts({{"What is the radius of the sphere", "0.5"}}),
       {{15, 10, "The surface area of the sphere is 3.141592741012573"}}},

      {"MissingAngle",
       misc + "1\n",
       Prompts({{"What is the measure of one of the angles of the triangle", "30.1"},
                {"What is the measure of the second angle of the triangle", "0"}}),
       {{16, 10, "The measure of the third angle is 149.8999996185303"}}},
      {"Hypotenuse",
       misc + "2\n",
       Prompts({{"What is the measure of one of the legs of the right triangle", "5"},
                {"What is the measure of the second leg of the right triangle", "12"}}),
       {{16, 10, "The hypotenuse of the right triangle is 13"}}},
      {"PythagoreanTripleTest",
       misc + "3\n",
       {{15, 10, "What is the first number", "5"},
        {16, 10, "What is the second number", "12"},
        {17, 10, "What is the third number", "13"}},
       {{13, 10, "Please give the numbers in order of least to greatest."},
        {19, 10, "They make up a Pythagorean triple."}}},
      {"SquareDiagonal",
       misc + "4\n",
       Prompts({{"What is the length of one side of the square", "3"}}),
       {{15, 10, "The length of the diagonals of the square is 4.242640687119285"}}},
      {"EquilateralTriangleAltitude",
       misc + "5\n",
       Prompts({{"What is the length of one side of the equilateral triangle", "1"}}),
       {{15, 10, "The altitude of the equilateral triangle is .8660254037844386"}}},
      {"CircleCircumference",
       misc + "6\n",
       Prompts({{"What is the diameter of the circle", "10"}}),
       {{15, 10, "The circumference of the circle is 31.41592741012573"}}},

      {"AdditionCalc",
       math + "1\n",
       Prompts({{"What is the first addend", ".1"}, {"What is the second addend", ".2"}}),
       {{16, 9, " .1 + .2 = .3"}}},
      {"SubtractionCalc",
       math + "2\n",
       Prompts({{"What is the first number", "10"}, {"What is the second number", "4"}}),
       {{16, 9, " 10 - 4 = 6"}}},
      {"MultiplicationCalc",
       math + "3\n",
       Prompts({{"What is the first factor", "-3"}, {"What is the second factor", "4"}}),
       {{16, 9, "-3 * 4 =-12"}}},
      {"DivisionCalc",
       math + "4\n",
       Prompts({{"What is the divisor", "1"}, {"What is the dividend", "3"}}),
       {{16, 9, " 1 / 3 = .3333333"}}},
      {"SquareRootCalc",
       math + "5\n",
       Prompts({{"What number's square root do you want to find", "2"}}),
       {{15, 10, "The square root of 2 is 1.414213562373095"}}},
      {"PercentageCalc",
       math + "6\n",
       Prompts(
           {{"What is the 'part' quantity", "1"}, {"What is the total quantity possible", "8"}}),
       {{16, 10, "The percentage is .125"}}},
      {"SineCalc",
       trig + "1\n",
       Prompts({{"What is the measure of the angle", "30"}}),
       {{15, 10, "The sine of a 30 \u00b0 angle is .5000000126183913"}}},
      {"CosineCalc",
       trig + "2\n",
       Prompts({{"What is the measure of the angle", "60"}}),
       {{15, 10, "The cosine of a 60 \u00b0 angle is .499999974763217"}}},
      {"TangentCalc",
       trig + "3\n",
       Prompts({{"What is the measure of the angle", "45"}}),
       {{15, 10, "The tangent of a 45 \u00b0 angle is 1.000000043711391"}}},

      // The split question: its first part ends the line, the prompt stands at column 1.
      {"FahrenheitToCelsius",
       conv + "1\n",
       {{14, 1, "into degrees Celsius", "98.6"}},
       {{13, 10, "How many degrees Fahrenheit do you wish to convert"},
        // The Double nearest 98.6 lies below it and prints so to 16 digits.
        {15, 1, " 37 degrees Celsius is equal to 98.59999999999999 degrees Fahrenheit."}}},
      {"InchesToCentimeters",
       conv + "2\n",
       Prompts({{"How many inches do you want to convert into centimeters", "10"}}),
       {{15, 10, "There are 25.39999961853027 centimeters in 10 inches."}}},
      {"InchesToFeet",
       conv + "3\n",
       Prompts({{"How many inches do you want to convert into feet", "18"}}),
       {{15, 10, "There are 1.5 feet in 18 inches."}}},
      {"FeetToMeters",
       conv + "4\n",
       Prompts({{"How many feet do you want to convert into meters", "10"}}),
       {{15, 10, "There are 3.048000037670135 meters in 10 feet."}}},
      {"FeetToMiles",
       conv + "5\n",
       Prompts({{"How many feet do you want to convert into miles", "2640"}}),
       {{15, 10, "There are .5 miles in 2640 feet."}}},
      {"YardsToMiles",
       conv + "6\n",
       Prompts({{"How many yards do you want to convert into miles", "880"}}),
       {{15, 10, "There are .5 miles in 880 yards."}}},
      {"MetersToMiles",
       conv + "7\n",
       Prompts({{"How many meters do you want to convert into miles", "1609.343994140625"}}),
       {{15, 10, "There are 1 miles in 1609.343994140625 meters."}}},
      // 66.6 + 32 held to 64 bits, then stored: the Double below 98.6 again.
      {"CelsiusToFahrenheit",
       conv + "8\n",
       {{14, 1, "into degrees Fahrenheit", "37"}},
       {{13, 10, "How many degrees Celsius do you want to convert"},
        {15, 10, " 98.59999999999999 degrees Fahrenheit is equal to 37 degrees Celsius."}}},
      {"CentimetersToInches",
       conv + "9\n",
       Prompts({{"How many centimeters do you want to convert into inches", "2.54"}}),
       {{15, 10, "There are 1.000000015018493 inches in 2.54 centimeters."}}},
      {"FeetToInches",
       conv + "10\n",
       Prompts({{"How many feet do you want to convert into inches", "3"}}),
       {{15, 10, "There are 36 inches in 3 feet."}}},
      {"MetersToFeet",
       conv + "11\n",
       Prompts({{"How many meters do you want to convert into feet", "1"}}),
       {{15, 10, "There are 3.280839854465328 feet in 1 meters."}}},
      {"MilesToFeet",
       conv + "12\n",
       Prompts({{"How many miles do you want to convert into feet", "2"}}),
       {{15, 10, "There are 10560 feet in 2 miles."}}},
      {"MilesToYards",
       conv + "13\n",
       Prompts({{"How many miles do you want to convert into yards", ".5"}}),
       {{15, 10, "There are 880 yards in .5 miles."}}},
      {"MilesToMeters",
       conv + "14\n",
       Prompts({{"How many miles do you want to convert into meters", "1"}}),
       {{15, 10, "There are 1609.343994140625 meters in 1 miles."}}},
  };
  return tour;
}

// Turns cells back into UTF-8 so that a failed comparison prints as readable text. Three bytes is
// the longest form written, so cells must lie below U+10000.
std::string Encode(const std::u32string& cells) {
  std::string out;
  for (char32_t c : cells) {
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      // The degree sign U+00B0 takes this branch: B0 shifted right by 6 is 2, giving C2, and its
      // low six bits are 30, giving B0.
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      // Sixteen bits are split 4, 6 and 6: U+2500 becomes E2 94 80.
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

using Dump = std::vector<std::u32string>;  // 30 rows; element r - 1 is row r

// Inside the frame (columns 9 to 72) a row shows `want` and nothing else; the frame's own cells
// are not compared unless the text covers them.
void ExpectRow(const Dump& dump, const RowText& want, const std::string& context) {
  // Rows count from 1 and elements from 0. A row outside the dump makes at() throw instead of
  // reading past the end.
  const std::u32string& line = dump.at(static_cast<std::size_t>(want.row - 1));
  const std::u32string text = test::Cells(want.text);
  // One past the last column of the text. An empty text gives end equal to its column, so no cell
  // counts as text and the whole inside of the frame must be blank.
  const int end = want.column + static_cast<int>(text.size());
  // Both strings grow by one cell per column, so a difference in the failure output stands at its
  // true screen column.
  std::u32string got, expected;
  for (int column = 1; column <= 80; ++column) {
    // A dumped line may be shorter than 80 cells; the columns it lacks are taken as blanks.
    const char32_t cell = static_cast<std::size_t>(column) <= line.size() ? line[column - 1] : U' ';
    // Tested before the frame's range, so that text outside columns 9 to 72 is still compared. The
    // Fahrenheit result needs this, as it starts at column 1.
    if (column >= want.column && column < end) {
      got += cell;
      expected += text[static_cast<std::size_t>(column - want.column)];
    } else if (column >= 9 && column <= 72) {
      // Blank is demanded on both sides of the text, so leftovers from an earlier screen or extra
      // characters after the result fail the row.
      got += cell;
      expected += U' ';
    } else {
      // The same filler goes into both strings: the cell cannot cause a mismatch, yet the columns
      // after it keep their place.
      got += U'~';
      expected += U'~';
    }
  }
  EXPECT_EQ(Encode(got), Encode(expected)) << context << " (row " << want.row << ")";
}

// The rows inside the frame, between its bars and bands.
constexpr int kInsideRows[] = {5,  6,  7,  8,  9,  10, 13, 14, 15, 16,
                               17, 18, 19, 20, 21, 22, 23, 24, 26};

// The keys from the main menu to each calculation in the tables, each menu answer with its
// Enter: what a tour must type to reach every one of them.
void CollectPaths(const qv::ShellScreen* screen, const std::string& keys,
                  std::vector<std::string>& paths) {
  const auto* menu = dynamic_cast<const qv::MenuScreen*>(screen);
  if (menu == nullptr) {
    paths.push_back(keys);
    return;
  }
  for (const qv::MenuOption& option : menu->Options()) {
    CollectPaths(option.Opens(), keys + std::string(option.Answer()) + "\n", paths);
  }
}

TEST(CalculatorTour, VisitsEveryCalculationOfTheTables) {
  const qv::CalculatorGroups groups = qv::AllCalculatorGroups();
  std::vector<std::string> inTables;
  CollectPaths(groups.areaOrVolume, "1\n", inTables);
  CollectPaths(groups.miscGeometry, "2\n", inTables);
  CollectPaths(groups.simpleMath, "3\n", inTables);
  CollectPaths(groups.conversion, "4\n", inTables);
  std::vector<std::string> toured;
  for (const Stop& stop : Tour()) toured.push_back(stop.menuKeys);
  std::sort(inTables.begin(), inTables.end());
  std::sort(toured.begin(), toured.end());
  EXPECT_EQ(toured, inTables) << "one tour stop for each calculation, and none for anything else";
}

TEST(CalculatorTour, EveryScreenOnceInOneRun) {
  const std::vector<Stop>& tour = Tour();

  // The title pause, then each stop with a dump at its result and one at the main menu; at the
  // end an answer that opens nothing, and the closing pause.
  std::string script = "\n";
  for (const Stop& stop : tour) {
    script += stop.menuKeys;
    for (const Asked& a : stop.asked) script += a.input + "\n";
    script += "{Dump}\n{Dump}";
  }
  script += "x\n\n";

  const std::string scriptPath =
      testing::TempDir() + "calculators_tour_" + std::to_string(getpid()) + ".keys";
  {
    std::ofstream out(scriptPath, std::ios::binary);
    out << script;
    ASSERT_TRUE(out.good()) << scriptPath;
  }
  const test::ProgramRun run = test::RunBinary({"--display=headless", "--keys-file=" + scriptPath});
  std::remove(scriptPath.c_str());
  // The program ended by itself, at the closing screen.
  ASSERT_GE(run.status, 0) << run.err;
  EXPECT_EQ(run.status, 0) << run.err;

  std::vector<std::u32string> lines;
  for (const std::string& line : test::Lines(run.out)) lines.push_back(test::Cells(line));
  ASSERT_EQ(lines.size(), tour.size() * 2 * 30) << "two dumps of 30 rows per screen";

  for (std::size_t i = 0; i < tour.size(); ++i) {
    const Stop& stop = tour[i];
    const auto at = lines.begin() + static_cast<std::ptrdiff_t>(i * 60);
    const Dump result(at, at + 30), menu(at + 30, at + 60);
    // The banner, the prompts with what was typed, the result line, the return prompt; every
    // other row inside the frame is empty.
    std::vector<RowText> rows = stop.shown;
    for (const Asked& a : stop.asked) rows.push_back({a.row, a.column, a.prompt + "? " + a.input});
    rows.push_back({5, 28, "Quadrivox"});
    rows.push_back({6, 35, "Version 1.02"});
    rows.push_back({26, 10, "Press the enter key to return to the main menu..."});
    for (int row : kInsideRows) {
      RowText want{row, 9, ""};
      for (const RowText& r : rows) {
        if (r.row == row) want = r;
      }
      ExpectRow(result, want, stop.screen);
    }
    const std::string back = std::string("main menu after ") + stop.screen;
    ExpectRow(menu, {13, 10, "Please select your option now..."}, back);
    ExpectRow(menu, {21, 10, "Any other key to exit."}, back);
    ExpectRow(menu, {26, 10, "Enter your choice now?"}, back);
  }
}

}  // namespace
