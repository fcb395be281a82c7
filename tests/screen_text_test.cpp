// Reading text cells back from the pixels: glyphs, their inverse, blanks and quadrant blocks.

#include "console/screen/screen_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>

#include "console/screen/font.h"
#include "console/screen/screen.h"
#include "screen_rows.h"

namespace qv {
namespace {

using test::Row;
using test::Rows;

struct TextScreen : ::testing::Test {
  Screen s;
  TextScreen() { s.SetGraphicsMode(); }

  void SetPixel(int x, int y, std::uint8_t colour) { s.FillBox(x, y, x, y, colour); }
  // Paints a cell pixel by pixel from a predicate on (x, y) within it.
  template <typename F>
  void Paint(int row, int column, F colourAt) {
    for (int y = 0; y < kCellHeight; ++y) {
      for (int x = 0; x < kCellWidth; ++x) {
        SetPixel((column - 1) * 8 + x, (row - 1) * 16 + y, colourAt(x, y));
      }
    }
  }
};

TEST_F(TextScreen, EveryGlyphReadsBackAsItsCharacter) {
  // Painted from the font pixel by pixel: the control bytes among them cannot be printed.
  s.FillBox(0, 0, 639, 479, 3);
  for (int code = 0; code < 256; ++code) {
    const Glyph& g = kFont[code];
    Paint(1 + code / 80, 1 + code % 80,
          [&](int x, int y) -> std::uint8_t { return (g[y] >> (7 - x)) & 1 ? 15 : 0; });
  }
  for (int code = 0; code < 256; ++code) {
    const CellReading r = ReadCell(s, 1 + code / 80, 1 + code % 80);
    const bool blank = code == 0 || code == 32 || code == 255;
    EXPECT_EQ(r.character, blank ? U' ' : kCp437ToUnicode[code]) << code;
    EXPECT_TRUE(r.isText) << code;
    EXPECT_FALSE(r.inverse) << code;
    EXPECT_EQ(r.foreground, kTextColour);
    EXPECT_EQ(r.background, kBackgroundColour);
  }
}

TEST_F(TextScreen, DumpIsUtf8WithTrailingBlanksRemoved) {
  s.PlaceCursor(2, 3);
  s.PrintText("45\xF8 \xE3r\xFD  ");
  s.PlaceCursor(30, 80);
  s.PrintText("\x01");
  const std::string text = ScreenText(s);
  std::string expected = "\n  45° πr²\n";
  for (int row = 3; row < 30; ++row) expected += "\n";
  expected += std::string(79, ' ') + "☺\n";
  EXPECT_EQ(text, expected);
}

TEST_F(TextScreen, InverseGlyphsReadAsTheirCharacter) {
  const Glyph& g = kFont['G'];
  Paint(4, 10, [&](int x, int y) -> std::uint8_t { return (g[y] >> (7 - x)) & 1 ? 0 : 15; });
  const CellReading r = ReadCell(s, 4, 10);
  EXPECT_EQ(r.character, U'G');
  EXPECT_TRUE(r.isText);
  EXPECT_TRUE(r.inverse);
}

TEST_F(TextScreen, CellsUnderTheCursorMarkReadAsTheCharacterBeneath) {
  s.PlaceCursor(7, 1);
  s.PrintText("ab ");
  for (bool insert : {false, true}) {
    for (int column : {1, 3}) {
      s.SetCursor(7, column);
      s.ShowCursorMark(insert);
      const CellReading r = ReadCell(s, 7, column);
      EXPECT_EQ(r.character, column == 1 ? U'a' : U' ') << insert << column;
      EXPECT_TRUE(r.isText);
      EXPECT_TRUE(r.inverse);
      EXPECT_EQ(Row(s, 7), "ab") << insert << column;
      s.HideCursorMark();
      EXPECT_FALSE(ReadCell(s, 7, column).inverse);
    }
  }
}

// Quadrants, bit 0 upper left, 1 upper right, 2 lower left, 3 lower right, and their blocks.
constexpr char32_t kBlocks[16] = {U' ', U'▘', U'▝', U'▀', U'▖', U'▌', U'▞', U'▛',
                                  U'▗', U'▚', U'▐', U'▜', U'▄', U'▙', U'▟', U'█'};

int Quadrant(int x, int y) {
  return (x >= 4 ? 1 : 0) + (y >= 8 ? 2 : 0);
}

TEST_F(TextScreen, SolidQuadrantsReadAsTheirBlock) {
  for (int mask = 0; mask < 16; ++mask) {
    for (std::uint8_t colour : {3, 15, 9}) {
      s.ClearScreen();
      Paint(5, 5,
            [&](int x, int y) -> std::uint8_t { return mask >> Quadrant(x, y) & 1 ? colour : 0; });
      const CellReading r = ReadCell(s, 5, 5);
      // In the text colour, the full block and the lower half are glyphs 219 and 220.
      EXPECT_EQ(r.character, kBlocks[mask]) << mask << " colour " << int(colour);
      if (colour != 15 && mask != 0) {  // (an empty cell is a blank text cell)
        EXPECT_FALSE(r.isText) << mask;
        EXPECT_EQ(r.foreground, colour) << mask;
      }
    }
  }
}

// The best match is the block that differs from the cell in the fewest pixels.
TEST_F(TextScreen, RandomCellsReadAsTheClosestBlock) {
  std::mt19937 random(20261222);
  for (int trial = 0; trial < 400; ++trial) {
    bool lit[16][8];
    for (auto& line : lit) {
      for (bool& p : line) p = false;
    }
    // Each quadrant gets its own density, so most cells have a clear best block.
    for (int q = 0; q < 4; ++q) {
      const unsigned density = random() % 33;
      for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 8; ++x) {
          if (Quadrant(x, y) == q) lit[y][x] = random() % 32 < density;
        }
      }
    }
    s.ClearScreen();
    Paint(9, 9, [&](int x, int y) -> std::uint8_t { return lit[y][x] ? 3 : 0; });
    int best = 1 << 30, bestCount = 0;
    char32_t bestBlock = U'?';
    for (int mask = 0; mask < 16; ++mask) {
      int wrong = 0;
      for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 8; ++x) wrong += lit[y][x] != ((mask >> Quadrant(x, y) & 1) != 0);
      }
      if (wrong < best) {
        best = wrong;
        bestCount = 0;
        bestBlock = kBlocks[mask];
      }
      bestCount += wrong == best;
    }
    if (bestCount != 1) continue;  // a tie: either block is as good
    EXPECT_EQ(ReadCell(s, 9, 9).character, bestBlock) << trial;
  }
}

TEST_F(TextScreen, FrameEdgesReadAsBlocks) {
  // A standard frame's top-left corner and upper band.
  s.FillBox(50, 50, 590, 60, 3);
  s.FillBox(50, 50, 60, 430, 3);
  s.FillBox(580, 50, 590, 430, 3);
  s.DrawLine(50, 50, 590, 50, 15);
  s.DrawLine(50, 50, 50, 430, 15);
  s.FillBox(60, 170, 580, 180, 3);
  s.DrawLine(60, 170, 580, 170, 15);
  EXPECT_FALSE(ReadCell(s, 4, 7).isText);
  EXPECT_EQ(ReadCell(s, 4, 7).character, U'▐');  // lit: x 50-55 of 48-55, y 50-63 of 48-63
  EXPECT_EQ(ReadCell(s, 4, 20).character, U'█');
  EXPECT_EQ(ReadCell(s, 8, 7).character, U'▐');  // left bar: x 50-60
  EXPECT_EQ(ReadCell(s, 8, 8).character, U'▌');
  EXPECT_EQ(ReadCell(s, 11, 20).character, U'▄');  // band y 170-180: six rows of row 11
  EXPECT_EQ(ReadCell(s, 12, 20).character, U'▀');  // five rows of row 12
  EXPECT_EQ(ReadCell(s, 8, 20).character, U' ');
  EXPECT_EQ(ReadCell(s, 8, 20).isText, true);  // inside the frame: a blank text cell
  EXPECT_EQ(ReadCell(s, 8, 74).character, U'█');
}

TEST_F(TextScreen, AThinLineInTheTextColourIsNotAGlyph) {
  s.DrawLine(0, 16 * 9 + 3, 639, 16 * 9 + 3, 15);  // one pixel row through row 10
  const CellReading r = ReadCell(s, 10, 40);
  EXPECT_FALSE(r.isText);
  EXPECT_EQ(r.character, U' ');  // too thin to light any quadrant
  EXPECT_EQ(r.foreground, 15);
}

TEST_F(TextScreen, AGlyphInAnotherColourIsNotText) {
  const Glyph& g = kFont[219];
  Paint(6, 6, [&](int x, int y) -> std::uint8_t { return (g[y] >> (7 - x)) & 1 ? 3 : 0; });
  const CellReading r = ReadCell(s, 6, 6);
  EXPECT_FALSE(r.isText);
  EXPECT_EQ(r.character, U'█');
  EXPECT_EQ(r.foreground, 3);
}

TEST_F(TextScreen, CellsOffTheGridAreBlank) {
  s.FillBox(0, 0, 639, 479, 15);
  for (auto [row, column] : {std::pair{0, 1}, {31, 1}, {1, 0}, {1, 81}}) {
    EXPECT_EQ(ReadCell(s, row, column).character, U' ') << row << "," << column;
  }
}

TEST_F(TextScreen, DumpHasThirtyLines) {
  s.FillBox(0, 0, 639, 479, 3);
  const auto rows = Rows(s);
  ASSERT_EQ(rows.size(), 30u);
  std::string full;
  for (int i = 0; i < 80; ++i) full += "█";
  for (const std::string& r : rows) EXPECT_EQ(r, full);
  const std::string text = ScreenText(s);
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 30);
}

}  // namespace
}  // namespace qv
