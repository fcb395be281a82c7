// The seven calculator menus: their rows, the screen each key opens, and the answers that lead
// back to the main menu.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "calculators_support.h"

namespace qv {
namespace {

using test::CalcRun;
using test::ExpectMainMenu;
using test::ExpectRow;
using test::ExpectScreen;
using test::RowText;
using test::TextRows;
namespace path = test::path;

// Plays scripted key strings through the calculator program and looks at the screen each run
// leaves behind. A key string starts at the main menu and holds one answer per line; when it runs
// out, the program is still waiting at a prompt, which the tests recognise by exit status 3. One
// table gives the full text of each menu, a second pairs each menu key with the first rows of the
// screen it opens, and a third lists answers that match no key and must end at the main menu. Each
// case gets its own CalcRun, so no case depends on the one before it.
struct MenuCase {
  const char* name;
  std::string keys;  // from the main menu to this menu
  // Rows and columns count from 1. Two entries may share a row: AreaMenu has row 15 at column 13
  // and again at column 47.
  std::vector<RowText> rows;
};

const std::vector<MenuCase>& Menus() {
  // Built on the first call and kept until the program ends, so the returned reference stays valid
  // for the caller's loop. In the two-column menus a two-digit entry starts one column further
  // left than its neighbours: "9." stands at column 47 and "10." at column 46, which lines up the
  // last digits and the dots.
  static const std::vector<MenuCase> menus = {
      {"AreaOrVolumeMenu",
       "1\n",
       {{13, 10, "Please choose one of the choices below..."},
        {15, 10, "1. Calculate the area of a figure."},
        {16, 10, "2. Calculate the volume of a figure."},
        {26, 10, "Which one do you choose?"}}},
      {"VolumeMenu",
       std::string(path::kVolumes),
       {{13, 10, "Choose one shape..."},
        {15, 13, "1. Cube"},
        {16, 13, "2. Rectangular Solid"},
        {17, 13, "3. Cylinder"},
        {18, 13, "4. Pyramid"},
        {19, 13, "5. Cone"},
        {20, 13, "6. Sphere"},
        {26, 13, "What shape?"}}},
      {"AreaMenu",
       std::string(path::kAreas),
       {{13, 10, "Choose one shape..."},
        {15, 13, "1. Circle"},
        {16, 13, "2. Cube Solid (surface area)"},
        {17, 13, "3. Cylinder (surface area)"},
        {18, 13, "4. Paralellogram"},
        {19, 13, "5. Rectangle"},
        {15, 47, "6. Rhombus"},
        {16, 47, "7. Square"},
        {17, 47, "8. Trapezoid"},
        {18, 47, "9. Triangle"},
        {19, 46, "10. Sphere (surface area)"},
        {26, 10, "What shape?"}}},
      {"MiscGeometryMenu",
       std::string(path::kMisc),
       {{13, 10, "You have chosen to make miscellaneous computations."},
        {14, 10, "Please choose one of the options below..."},
        {16, 10, "1. Find the measure of a missing angle."},
        {17, 10, "2. Find the length of the hypotensue of a right triangle."},
        {18, 10, "3. Determine if three numbers make up a Pythagorean triple."},
        {19, 10, "4. Find the length of a diagonal of a square."},
        {20, 10, "5. Find the altitiude of an equilateral triangle."},
        {21, 10, "6. Find the circumference of a circle."},
        {26, 10, "Which option do you choose?"}}},
      {"SimpleMathMenu",
       std::string(path::kMath),
       {{13, 10, "What kind of computation would you like to do?"},
        {15, 10, "1. Addition"},
        {16, 10, "2. Subtraction"},
        {17, 10, "3. Multiplication"},
        {18, 10, "4. Division"},
        {19, 10, "5. Square Root Computations"},
        {20, 10, "6. Percentage"},
        {21, 10, "7. Sine, Cosine, and Tangent"},
        {26, 10, "Which one do you choose?"}}},
      {"TrigMenu",
       std::string(path::kTrig),
       {{13, 10, "What do you want to solve?"},
        {15, 10, "1. Sine"},
        {16, 10, "2. Cosine"},
        {17, 10, "3. Tangent"},
        {26, 10, "Which one do you choose?"}}},
      {"ConversionMenu",
       std::string(path::kConversions),
       {{13, 10, "You have chosen to do miscellaneous conVersions."},
        {14, 10, "Please choose from one of the options below..."},
        {16, 10, "1. Fahrenheit to Celsius"},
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
        {22, 39, "14. Miles to Meters"},
        {26, 10, "Which one do you choose?"}}},
  };
  return menus;
}

TEST(CalculatorMenus, EveryRowAtItsColumnAndNothingElse) {
  for (const MenuCase& m : Menus()) {
    CalcRun run(m.keys);  // the keys run out at the menu's prompt
    // Status 3 shows that the run stopped for lack of keys. A run-time error would have ended it
    // with status 0, as the error cases of the results test expect.
    EXPECT_EQ(run.outcome.status, 3) << m.name;
    // The whole screen is handed over rather than single rows, so a stray or missing text fails as
    // well as a misplaced one. The name tells which menu a failure belongs to.
    ExpectScreen(TextRows(run.screen()), m.rows, m.name);
  }
}

// What each key opens, told by the first rows the opened screen shows.
struct Opening {
  std::string keys;  // from the main menu, the menu key included
  // Each text is compared as the beginning of its row, so a row may go on after it.
  std::vector<RowText> rows;
};

TEST(CalculatorMenus, EachKeyOpensItsScreen) {
  // Copied into std::string so that the table can append a menu key with +. Each holds the answers
  // that lead from the main menu to one menu, ending just before that menu's own answer.
  const std::string vol(path::kVolumes), area(path::kAreas), misc(path::kMisc), math(path::kMath),
      trig(path::kTrig), conv(path::kConversions);
  // Some first questions occur under two menus: the sphere's radius is asked by volume key 6 and
  // by area key 10, and the circle's diameter by area key 1 and geometry key 6. These rows cannot
  // tell such screens apart; the result lines checked in the results test do. The two temperature
  // screens need two rows each, because their question goes on at column 1 of row 14.
  const Opening openings[] = {
      // AreaOrVolumeMenu: "1" areas, "2" volumes.
      {"1\n1\n", {{13, 10, "Choose one shape..."}, {15, 13, "1. Circle"}}},
      {"1\n2\n", {{13, 10, "Choose one shape..."}, {15, 13, "1. Cube"}}},
      // VolumeMenu.
      {vol + "1\n", {{13, 10, "What is the length of one of the edges of the cube?"}}},
      {vol + "2\n", {{13, 10, "What is the length of the rectangular solid?"}}},
      {vol + "3\n", {{13, 10, "What is the radius of the base of the cylinder?"}}},
      {vol + "4\n", {{13, 10, "What is the area of the base of the pyramid?"}}},
      {vol + "5\n", {{13, 10, "What is the radius of the base of the cone?"}}},
      {vol + "6\n", {{13, 10, "What is the radius of the sphere?"}}},
      // AreaMenu.
      {area + "1\n", {{13, 10, "What is the diameter of the circle?"}}},
      {area + "2\n", {{13, 10, "What is the length of one of the bases of the cube?"}}},
      {area + "3\n", {{13, 10, "What is the radius of the base?"}}},
      {area + "4\n", {{13, 10, "What is the base of the parallelogram?"}}},
      {area + "5\n", {{13, 10, "What is the length of the rectangle?"}}},
      {area + "6\n", {{13, 10, "What is the base of the rhombus?"}}},
      {area + "7\n", {{13, 10, "What is the length of one of the sides of the square?"}}},
      {area + "8\n", {{13, 10, "What is the length of one of the bases of the trapezoid?"}}},
      {area + "9\n", {{13, 10, "What is the base of the triangle?"}}},
      {area + "10\n", {{13, 10, "What is the radius of the sphere?"}}},
      // MiscGeometryMenu.
      {misc + "1\n", {{13, 10, "What is the measure of one of the angles of the triangle?"}}},
      {misc + "2\n", {{13, 10, "What is the measure of one of the legs of the right triangle?"}}},
      {misc + "3\n",
       {{13, 10, "Please give the numbers in order of least to greatest."},
        {15, 10, "What is the first number?"}}},
      {misc + "4\n", {{13, 10, "What is the length of one side of the square?"}}},
      {misc + "5\n", {{13, 10, "What is the length of one side of the equilateral triangle?"}}},
      {misc + "6\n", {{13, 10, "What is the diameter of the circle?"}}},
      // SimpleMathMenu.
      {math + "1\n", {{13, 10, "What is the first addend?"}}},
      {math + "2\n", {{13, 10, "What is the first number?"}}},
      {math + "3\n", {{13, 10, "What is the first factor?"}}},
      {math + "4\n", {{13, 10, "What is the divisor?"}}},
      {math + "5\n", {{13, 10, "What number's square root do you want to find?"}}},
      {math + "6\n", {{13, 10, "What is the 'part' quantity?"}}},
      {math + "7\n", {{13, 10, "What do you want to solve?"}, {15, 10, "1. Sine"}}},
      // TrigMenu: the three screens differ in their result lines only.
      {trig + "1\n0\n", {{15, 10, "The sine of a 0 \u00b0 angle is 0"}}},
      {trig + "2\n0\n", {{15, 10, "The cosine of a 0 \u00b0 angle is 1"}}},
      {trig + "3\n0\n", {{15, 10, "The tangent of a 0 \u00b0 angle is 0"}}},
      // ConversionMenu.
      {conv + "1\n",
       {{13, 10, "How many degrees Fahrenheit do you wish to convert"},
        {14, 1, "into degrees Celsius?"}}},
      {conv + "2\n", {{13, 10, "How many inches do you want to convert into centimeters?"}}},
      {conv + "3\n", {{13, 10, "How many inches do you want to convert into feet?"}}},
      {conv + "4\n", {{13, 10, "How many feet do you want to convert into meters?"}}},
      {conv + "5\n", {{13, 10, "How many feet do you want to convert into miles?"}}},
      {conv + "6\n", {{13, 10, "How many yards do you want to convert into miles?"}}},
      {conv + "7\n", {{13, 10, "How many meters do you want to convert into miles?"}}},
      {conv + "8\n",
       {{13, 10, "How many degrees Celsius do you want to convert"},
        {14, 1, "into degrees Fahrenheit?"}}},
      {conv + "9\n", {{13, 10, "How many centimeters do you want to convert into inches?"}}},
      {conv + "10\n", {{13, 10, "How many feet do you want to convert into inches?"}}},
      {conv + "11\n", {{13, 10, "How many meters do you want to convert into feet?"}}},
      {conv + "12\n", {{13, 10, "How many miles do you want to convert into feet?"}}},
      {conv + "13\n", {{13, 10, "How many miles do you want to convert into yards?"}}},
      {conv + "14\n", {{13, 10, "How many miles do you want to convert into meters?"}}},
  };
  for (const Opening& o : openings) {
    CalcRun run(o.keys);
    // Most runs stop at the opened screen's first prompt. The trigonometry runs carry an extra
    // answer, "0", and stop one step later, with the result line already printed.
    EXPECT_EQ(run.outcome.status, 3) << o.keys;
    // A menu row may go on with a second column of entries: the opening text is enough.
    for (const RowText& want : o.rows) {
      // Reads the row from column 1, so the blanks to the left of the text are part of what is
      // compared.
      const std::string row = test::TextRow(run.screen(), want.row);
      // Cuts the row after the last expected character and compares it with blanks followed by the
      // text. For "1. Circle" at column 13 that is 12 blanks and 9 characters, 21 in all, which
      // leaves out "6. Rhombus" further along the same row. A row shorter than this is taken whole
      // by substr and fails the comparison instead of throwing.
      EXPECT_EQ(row.substr(0, want.column - 1 + want.text.size()),
                std::string(want.column - 1, ' ') + want.text)
          << o.keys << " (row " << want.row << ")";
    }
  }
}

// Answers are compared as whole texts: no numeric reading, and nothing that matches no key
// opens anything but the main menu (from the trigonometry menu too, not the simple math menu).
TEST(CalculatorMenus, AnswersMatchingNoKeyLeadBackToTheMainMenu) {
  const struct {
    std::string keys;
    // Each answer is tried in a run of its own. "" is the enter key alone; "01" and "1.0" would
    // equal key "1" if answers were read as numbers. Other answers lie just outside the menu's
    // keys, such as "0" and "11" for AreaMenu with its keys 1 to 10. The "7" under TrigMenu is a
    // valid key one menu earlier, in SimpleMathMenu, and must not work here.
    std::vector<const char*> answers;
  } cases[] = {
      {"1\n", {"", "3", "12", "01", "1.0"}},
      {std::string(path::kVolumes), {"", "0", "7", "01", "1.0"}},
      {std::string(path::kAreas), {"", "0", "11", "01", "1.0", "10.0"}},
      {std::string(path::kMisc), {"", "0", "7", "01", "1.0"}},
      {std::string(path::kMath), {"", "0", "8", "07", "1.0"}},
      {std::string(path::kTrig), {"", "4", "01", "1.0", "7"}},
      {std::string(path::kConversions), {"", "0", "15", "01", "4.0", "14.0"}},
  };
  for (const auto& c : cases) {
    for (const char* answer : c.answers) {
      // The newline enters the answer. No further keys follow, so the screen reached next is the
      // one left for checking.
      const std::string keys = c.keys + answer + "\n";
      CalcRun run(keys);
      // The program must still be running and waiting for input: a wrong answer neither ends it
      // nor raises an error.
      EXPECT_EQ(run.outcome.status, 3) << keys;
      // The keys are part of the label because the same answer, such as "01", is tried in several
      // menus.
      ExpectMainMenu(run.screen(), "after " + keys);
    }
  }
}

}  // namespace
}  // namespace qv
