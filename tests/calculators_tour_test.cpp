// A tour of all 45 calculation screens in one run of the program itself: the headless display
// types one key script that opens every screen from the main menu, answers its prompts, dumps
// the screen's text at the result, and dumps it again at the main menu the return prompt leads
// back to. Every result row is read back from the dumps at its row and column.
//
// Expected numbers were worked out apart from the program, with exact rational arithmetic under
// the program's rules (Single constants and gPi, 64-bit intermediates, rounding on storing).

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace {

struct RowText {
  int row;
  int column;
  std::string text;  // UTF-8
};

struct Stop {
  const char* screen;
  std::string keys;  // from the main menu: the menu answers, then one line per input
  std::vector<RowText> rows;
};

std::string Lines(std::initializer_list<std::string_view> answers) {
  std::string keys;
  for (std::string_view a : answers) {
    keys += a;
    keys += '\n';
  }
  return keys;
}

const std::vector<Stop>& Tour() {
  const std::string vol = "1\n2\n", area = "1\n1\n", misc = "2\n", math = "3\n", trig = "3\n7\n",
                    conv = "4\n";
  static const std::vector<Stop> tour = {
      {"CubeVolume", vol + Lines({"1", "1.5"}), {{15, 10, "The volume of the cube is 3.375"}}},
      {"RectangularSolidVolume",
       vol + Lines({"2", "2", "3", "4"}),
       {{17, 10, "The volume of the rectangular solid is 24"}}},
      {"CylinderVolume",
       vol + Lines({"3", "1", "1"}),
       {{16, 10, "The area of the cylinder is 3.141592741012573"}}},
      {"PyramidVolume",
       vol + Lines({"4", "9", "4"}),
       {{16, 10, "The volume of the pyramid is 12"}}},
      {"ConeVolume",
       vol + Lines({"5", "2", "3"}),
       {{16, 10, "The volume of the cone is 12.56637096405029"}}},
      {"SphereVolume",
       vol + Lines({"6", "1"}),
       {{15, 10, "The volume of the sphere is 4.188790321350098"}}},

      {"CircleArea",
       area + Lines({"1", "2"}),
       {{15, 10, "The area of the circle is 3.141592025756836"}}},
      {"CubeSurfaceArea",
       area + Lines({"2", "2"}),
       {{15, 10, "The surface area of the cube is 24"}}},
      {"CylinderSurfaceArea",
       area + Lines({"3", "1", "2"}),
       {{16, 10, "The surface area of the cylinder is 18.84955644607544"}}},
      {"ParallelogramArea",
       area + Lines({"4", "3", "2.5"}),
       {{16, 10, "The area of the parallelogram is 7.5"}}},
      {"RectangleArea",
       area + Lines({"5", "2.5", "4"}),
       {{16, 10, "The area of the rectangle is 10"}}},
      {"RhombusArea", area + Lines({"6", "4", "1.5"}), {{16, 10, "The area of the rhombus is 6"}}},
      {"SquareArea", area + Lines({"7", "1.1"}), {{15, 10, "The area of the square is 1.21"}}},
      {"TrapezoidArea",
       area + Lines({"8", "3", "5", "4"}),
       {{17, 10, "The area of the trapezoid is 16"}}},
      {"TriangleArea", area + Lines({"9", "6", "4"}), {{16, 10, "The area of the triangle is 12"}}},
      {"SphereSurfaceArea",
       area + Lines({"10", "0.5"}),
       {{15, 10, "The surface area of the sphere is 3.141592741012573"}}},

      {"MissingAngle",
       misc + Lines({"1", "30.1", "0"}),
       {{16, 10, "The measure of the third angle is 149.8999996185303"}}},
      {"Hypotenuse",
       misc + Lines({"2", "5", "12"}),
       {{16, 10, "The hypotenuse of the right triangle is 13"}}},
      {"PythagoreanTripleTest",
       misc + Lines({"3", "5", "12", "13"}),
       {{19, 10, "They make up a Pythagorean triple."}}},
      {"SquareDiagonal",
       misc + Lines({"4", "3"}),
       {{15, 10, "The length of the diagonals of the square is 4.242640687119285"}}},
      {"EquilateralTriangleAltitude",
       misc + Lines({"5", "1"}),
       {{15, 10, "The altitude of the equilateral triangle is .8660254037844386"}}},
      {"CircleCircumference",
       misc + Lines({"6", "10"}),
       {{15, 10, "The circumference of the circle is 31.41592741012573"}}},

      {"AdditionCalc", math + Lines({"1", ".1", ".2"}), {{16, 9, " .1 + .2 = .3"}}},
      {"SubtractionCalc", math + Lines({"2", "10", "4"}), {{16, 9, " 10 - 4 = 6"}}},
      {"MultiplicationCalc", math + Lines({"3", "-3", "4"}), {{16, 9, "-3 * 4 =-12"}}},
      {"DivisionCalc", math + Lines({"4", "1", "3"}), {{16, 9, " 1 / 3 = .3333333"}}},
      {"SquareRootCalc",
       math + Lines({"5", "2"}),
       {{15, 10, "The square root of 2 is 1.414213562373095"}}},
      {"PercentageCalc", math + Lines({"6", "1", "8"}), {{16, 10, "The percentage is .125"}}},
      {"SineCalc",
       trig + Lines({"1", "30"}),
       {{15, 10, "The sine of a 30 \u00b0 angle is .5000000126183913"}}},
      {"CosineCalc",
       trig + Lines({"2", "60"}),
       {{15, 10, "The cosine of a 60 \u00b0 angle is .499999974763217"}}},
      {"TangentCalc",
       trig + Lines({"3", "45"}),
       {{15, 10, "The tangent of a 45 \u00b0 angle is 1.000000043711391"}}},

      {"FahrenheitToCelsius",
       conv + Lines({"1", "98.6"}),
       {{13, 10, "How many degrees Fahrenheit do you wish to convert"},
        {14, 1, "into degrees Celsius? 98.6"},
        // The Double nearest 98.6 lies below it and prints so to 16 digits.
        {15, 1, " 37 degrees Celsius is equal to 98.59999999999999 degrees Fahrenheit."}}},
      {"InchesToCentimeters",
       conv + Lines({"2", "10"}),
       {{15, 10, "There are 25.39999961853027 centimeters in 10 inches."}}},
      {"InchesToFeet", conv + Lines({"3", "18"}), {{15, 10, "There are 1.5 feet in 18 inches."}}},
      {"FeetToMeters",
       conv + Lines({"4", "10"}),
       {{15, 10, "There are 3.048000037670135 meters in 10 feet."}}},
      {"FeetToMiles", conv + Lines({"5", "2640"}), {{15, 10, "There are .5 miles in 2640 feet."}}},
      {"YardsToMiles", conv + Lines({"6", "880"}), {{15, 10, "There are .5 miles in 880 yards."}}},
      {"MetersToMiles",
       conv + Lines({"7", "1609.343994140625"}),
       {{15, 10, "There are 1 miles in 1609.343994140625 meters."}}},
      // 66.6 + 32 held to 64 bits, then stored: the Double below 98.6, printed to 16 digits.
      {"CelsiusToFahrenheit",
       conv + Lines({"8", "37"}),
       {{13, 10, "How many degrees Celsius do you want to convert"},
        {14, 1, "into degrees Fahrenheit? 37"},
        {15, 10, " 98.59999999999999 degrees Fahrenheit is equal to 37 degrees Celsius."}}},
      {"CentimetersToInches",
       conv + Lines({"9", "2.54"}),
       {{15, 10, "There are 1.000000015018493 inches in 2.54 centimeters."}}},
      {"FeetToInches", conv + Lines({"10", "3"}), {{15, 10, "There are 36 inches in 3 feet."}}},
      {"MetersToFeet",
       conv + Lines({"11", "1"}),
       {{15, 10, "There are 3.280839854465328 feet in 1 meters."}}},
      {"MilesToFeet", conv + Lines({"12", "2"}), {{15, 10, "There are 10560 feet in 2 miles."}}},
      {"MilesToYards", conv + Lines({"13", ".5"}), {{15, 10, "There are 880 yards in .5 miles."}}},
      {"MilesToMeters",
       conv + Lines({"14", "1"}),
       {{15, 10, "There are 1609.343994140625 meters in 1 miles."}}},
  };
  return tour;
}

// The code points of a UTF-8 text (the dump is UTF-8, one code point per cell).
std::u32string Decode(std::string_view utf8) {
  std::u32string out;
  for (std::size_t i = 0; i < utf8.size();) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    const int length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    char32_t c = length == 1 ? lead : lead & (0x7F >> length);
    for (int k = 1; k < length && i + k < utf8.size(); ++k) {
      c = (c << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    }
    out += c;
    i += static_cast<std::size_t>(length);
  }
  return out;
}

std::string Encode(const std::u32string& cells) {
  std::string out;
  for (char32_t c : cells) {
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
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
  const std::u32string& line = dump.at(static_cast<std::size_t>(want.row - 1));
  const std::u32string text = Decode(want.text);
  const int end = want.column + static_cast<int>(text.size());
  std::u32string got, expected;
  for (int column = 1; column <= 80; ++column) {
    const char32_t cell = static_cast<std::size_t>(column) <= line.size() ? line[column - 1] : U' ';
    if (column >= want.column && column < end) {
      got += cell;
      expected += text[static_cast<std::size_t>(column - want.column)];
    } else if (column >= 9 && column <= 72) {
      got += cell;
      expected += U' ';
    } else {
      got += U'~';
      expected += U'~';
    }
  }
  EXPECT_EQ(Encode(got), Encode(expected)) << context << " (row " << want.row << ")";
}

std::string Quote(const std::string& s) {
  std::string out = "'";
  for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

TEST(CalculatorTour, EveryScreenOnceInOneRun) {
  const std::vector<Stop>& tour = Tour();
  ASSERT_EQ(tour.size(), 45u);

  // The title pause, then each stop with a dump at its result and one at the main menu; at the
  // end an answer that opens nothing, and the closing pause.
  std::string script = "\n";
  for (const Stop& stop : tour) script += stop.keys + "{Dump}\n{Dump}";
  script += "x\n\n";

  const std::string scriptPath =
      testing::TempDir() + "calculators_tour_" + std::to_string(getpid()) + ".keys";
  {
    std::ofstream out(scriptPath, std::ios::binary);
    out << script;
    ASSERT_TRUE(out.good()) << scriptPath;
  }
  const std::string command =
      Quote(QV_BINARY) + " --display=headless --keys-file=" + Quote(scriptPath) + " 2>/dev/null";
  FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string output;
  char buffer[65536];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
    output.append(buffer, n);
  }
  const int rc = pclose(pipe);
  std::remove(scriptPath.c_str());
  // The program ended by itself, at the closing screen.
  ASSERT_TRUE(WIFEXITED(rc));
  EXPECT_EQ(WEXITSTATUS(rc), 0);

  std::vector<std::u32string> lines;
  for (std::size_t start = 0; start < output.size();) {
    std::size_t newline = output.find('\n', start);
    if (newline == std::string::npos) newline = output.size();
    lines.push_back(Decode(std::string_view(output).substr(start, newline - start)));
    start = newline + 1;
  }
  ASSERT_EQ(lines.size(), tour.size() * 2 * 30) << "two dumps of 30 rows per screen";

  for (std::size_t i = 0; i < tour.size(); ++i) {
    const Stop& stop = tour[i];
    const auto at = lines.begin() + static_cast<std::ptrdiff_t>(i * 60);
    const Dump result(at, at + 30), menu(at + 30, at + 60);
    ExpectRow(result, {5, 28, "Quadrivox"}, stop.screen);
    for (const RowText& want : stop.rows) ExpectRow(result, want, stop.screen);
    ExpectRow(result, {26, 10, "Press the enter key to return to the main menu..."}, stop.screen);
    const std::string back = std::string("main menu after ") + stop.screen;
    ExpectRow(menu, {13, 10, "Please select your option now..."}, back);
    ExpectRow(menu, {21, 10, "Any other key to exit."}, back);
    ExpectRow(menu, {26, 10, "Enter your choice now?"}, back);
  }
}

}  // namespace
