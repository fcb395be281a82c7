// The font table against its source glyphs, and the code-page-437 character mapping.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "console/screen/font.h"
#include "console/screen/screen.h"

namespace qv {
namespace {

// Code page 437 positions of some characters, from the code page's published chart.
struct Mapping {
  int code;
  char32_t point;
};
// Some characters have look-alikes, and the chart settles on one: 225 is the sharp s U+00DF, not
// Greek beta, and 230 is the micro sign U+00B5, not Greek mu.
constexpr Mapping kChart[] = {
    {1, U'\u263A'},   {2, U'\u263B'},   {3, U'\u2665'},   {8, U'\u25D8'},   {13, U'\u266A'},
    {15, U'\u263C'},  {16, U'\u25BA'},  {20, U'\u00B6'},  {21, U'\u00A7'},  {24, U'\u2191'},
    {27, U'\u2190'},  {28, U'\u221F'},  {31, U'\u25BC'},  {32, U' '},       {65, U'A'},
    {126, U'~'},      {127, U'\u2302'}, {128, U'\u00C7'}, {129, U'\u00FC'}, {155, U'\u00A2'},
    {158, U'\u20A7'}, {159, U'\u0192'}, {176, U'\u2591'}, {178, U'\u2593'}, {179, U'\u2502'},
    {196, U'\u2500'}, {201, U'\u2554'}, {213, U'\u2552'}, {219, U'\u2588'}, {220, U'\u2584'},
    {223, U'\u2580'}, {224, U'\u03B1'}, {225, U'\u00DF'}, {227, U'\u03C0'}, {230, U'\u00B5'},
    {236, U'\u221E'}, {241, U'\u00B1'}, {248, U'\u00B0'}, {250, U'\u00B7'}, {251, U'\u221A'},
    {253, U'\u00B2'}, {254, U'\u25A0'}, {255, U'\u00A0'},
};

TEST(Cp437, ChartPositions) {
  for (const Mapping& m : kChart) {
    EXPECT_EQ(kCp437ToUnicode[m.code], m.point) << m.code;
    EXPECT_EQ(UnicodeToCp437(m.point), m.code) << m.code;
  }
}

// Code 0 is left out because it shares U+0020 with code 32, and the reverse lookup can return only
// one of them; ChartPositions pins that answer to 32.
TEST(Cp437, EveryCodeButTheBlankCellRoundTrips) {
  for (int code = 1; code < 256; ++code) {
    EXPECT_EQ(UnicodeToCp437(kCp437ToUnicode[code]), code) << code;
  }
  EXPECT_EQ(kCp437ToUnicode[0], U' ');  // an empty cell reads back as a space
}

TEST(Cp437, CharactersOutsideTheCodePageHaveNoCode) {
  // Tab and NUL are included because codes 1 to 31 stand for pictures here, not control
  // characters, so a control character must not map to its own number.
  for (char32_t c : {U'\u20AC', U'\u0100', U'\u00E3', U'\u2603', U'\U0001F600', U'\t', U'\0'}) {
    EXPECT_EQ(UnicodeToCp437(c), -1) << static_cast<unsigned>(c);
  }
}

// A few glyph lines copied from the font source (code point, colon, 32 hex digits).
TEST(Font, GlyphsMatchTheSourceBitmaps) {
  std::ifstream in(QV_TEST_DATA_DIR "/unifont_sample.hex");
  ASSERT_TRUE(in) << "missing test data";
  int checked = 0;
  for (std::string line; std::getline(in, line);) {
    const std::size_t colon = line.find(':');
    // A line without a colon fails here too, since find then returns npos. The fixed offsets 4 and
    // 5 below rely on this check.
    ASSERT_EQ(colon, 4u) << line;
    const char32_t point = static_cast<char32_t>(std::stoul(line.substr(0, 4), nullptr, 16));
    const int code = UnicodeToCp437(point);
    ASSERT_GE(code, 0) << line;
    const std::string bits = line.substr(5);
    // Sixteen rows of two hex digits each make an 8-pixel-wide glyph; a 16-pixel-wide one would
    // have 64 digits and stop the test.
    ASSERT_EQ(bits.size(), 32u) << line;

    // Drawn at a cell, the glyph shows exactly the source's bits: 1 in the text colour.
    Screen s;
    s.SetGraphicsMode();
    // The expected origin (24, 32) is eight times this position on both axes, so the 16-line glyph
    // covers y 32 to 47.
    s.PlaceCursor(3, 4);
    s.PutChar(static_cast<std::uint8_t>(code));
    for (int y = 0; y < 16; ++y) {
      const int row = std::stoi(bits.substr(static_cast<std::size_t>(2 * y), 2), nullptr, 16);
      EXPECT_EQ(kFont[code][y], row) << line << " row " << y;
      for (int x = 0; x < 8; ++x) {
        // Bit 7 is the leftmost pixel: a row of 0x18 expects the text colour at x 3 and 4 and the
        // background elsewhere.
        const int want = (row >> (7 - x)) & 1 ? kTextColour : kBackgroundColour;
        EXPECT_EQ(s.Pixel(24 + x, 32 + y), want) << line << " at " << x << "," << y;
      }
    }
    ++checked;
  }
  // Without a minimum count, an empty sample file would pass with nothing compared.
  EXPECT_GE(checked, 10);
}

TEST(Font, BlanksAndTheCursorShapes) {
  const Glyph empty{};
  EXPECT_EQ(kFont[0], empty);
  EXPECT_EQ(kFont[32], empty);
  EXPECT_EQ(kFont[255], empty);
  for (int y = 0; y < 16; ++y) {
    EXPECT_EQ(kFont[219][y], 0xFF) << y;
    EXPECT_EQ(kFont[220][y], y < 8 ? 0x00 : 0xFF) << y;
  }
}

TEST(Font, EveryOtherCodeHasItsOwnVisibleBitmap) {
  // Reading the screen back depends on it.
  for (int a = 0; a < 256; ++a) {
    if (a == 0 || a == 32 || a == 255) continue;
    EXPECT_NE(kFont[a], Glyph{}) << a;
    // Starting at a + 1 compares each pair once.
    for (int b = a + 1; b < 256; ++b) {
      if (b == 255) continue;
      EXPECT_NE(kFont[a], kFont[b]) << a << " and " << b;
    }
  }
}

// The committed table is what the generator makes from the installed font.
TEST(Font, GeneratorReproducesTheCommittedTable) {
  const char* hex = "/usr/share/unifont/unifont.hex";
  if (std::ifstream(hex).fail()) GTEST_SKIP() << "no " << hex;
  if (std::system("python3 -c pass > /dev/null 2>&1") != 0) GTEST_SKIP() << "no python3";
  const std::string root = QV_TEST_DATA_DIR "/../..";
  const std::string out = ::testing::TempDir() + "qv_font_regenerated.cpp";
  const std::string command =
      "python3 '" + root + "/tools/gen_font.py' --hex '" + hex + "' -o '" + out + "'";
  // A fatal check, so the comparison below runs only after the generator reports success.
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  auto slurp = [](const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
  };
  const std::string committed = slurp(root + "/src/console/screen/font.cpp");
  // slurp returns an empty string for a file it cannot open, so without this two unreadable files
  // would compare equal.
  ASSERT_FALSE(committed.empty());
  // Comparing inside EXPECT_TRUE keeps a mismatch from printing both whole files, as EXPECT_EQ
  // would.
  EXPECT_TRUE(slurp(out) == committed)
      << "regenerate src/console/screen/font.cpp with tools/gen_font.py";
  std::remove(out.c_str());
}

}  // namespace
}  // namespace qv
