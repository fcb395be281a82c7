// The screen model drawn into its in-memory canvas and checked pixel by pixel and as text.

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cstdint>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "console/run_error.h"
#include "console/screen/font.h"
#include "console/screen/screen.h"
#include "console/screen/screen_text.h"
#include "screen_rows.h"

namespace qv {
namespace {

using test::Row;
using test::RowFrom;

using Canvas = std::vector<std::uint8_t>;

// Exercises a Screen through its public calls, then judges the result by canvas pixels, cursor
// position and the text read back from the cells. Most tests start from a fixture that has already
// entered graphics mode; they move the cursor, print or draw, and compare against a copied canvas,
// a colour count or a single glyph. Table-driven tests run their cases on one shared screen, so a
// case that needs a blank canvas or a known cursor sets it up itself. The closing test mixes
// random operations on one screen and expects a clear to blank what they left.
Canvas Snapshot(const Screen& s) {
  return Canvas(s.Pixels(), s.Pixels() + kCanvasWidth * kCanvasHeight);
}

// Scans the whole canvas, so a count that matches also rules out stray pixels of that colour far
// from the drawing under test.
int CountColour(const Screen& s, std::uint8_t colour) {
  int n = 0;
  for (int y = 0; y < kCanvasHeight; ++y) {
    for (int x = 0; x < kCanvasWidth; ++x) n += s.Pixel(x, y) == colour;
  }
  return n;
}

// Both bounds are inclusive pixel rows. The tests often pass 463 as bottom: text row 30 starts at
// pixel row 29 * 16 = 464, so 0 to 463 covers rows 1 to 29.
bool AllBlack(const Screen& s, int top, int bottom) {
  for (int y = top; y <= bottom; ++y) {
    for (int x = 0; x < kCanvasWidth; ++x) {
      if (s.Pixel(x, y) != 0) return false;
    }
  }
  return true;
}

// A screen in the graphics mode, as the title screen leaves it.
struct GraphicsScreen : ::testing::Test {
  // GoogleTest builds a new fixture for each test, so no pixels, cursor position or key label
  // state carry over from one test to the next.
  Screen s;
  GraphicsScreen() { s.SetGraphicsMode(); }

  // Goes through SetCursor because that accepts column 81, the pending wrap, which PlaceCursor
  // refuses. SetCursor limits bad values instead of raising, so the asserts catch a table entry
  // that was silently moved. A failed ASSERT leaves only this helper; the calling test carries on.
  void At(int row, int column) {
    s.SetCursor(row, column);
    ASSERT_EQ(s.Row(), row);
    ASSERT_EQ(s.Column(), column);
  }
  // True when the cell shows exactly the glyph: its pixels in 15, all others 0.
  bool CellShows(int row, int column, std::uint8_t code) const {
    const Glyph& g = kFont[code];
    for (int y = 0; y < kCellHeight; ++y) {
      for (int x = 0; x < kCellWidth; ++x) {
        // Bit 7 of a glyph row is its leftmost pixel: a row byte of 0x80 lights x = 0 alone.
        const std::uint8_t want = (g[y] >> (7 - x)) & 1 ? 15 : 0;
        // Rows and columns count from 1, pixels from 0: cell (2, 3) has its top left pixel at x =
        // 16, y = 16.
        if (s.Pixel((column - 1) * 8 + x, (row - 1) * 16 + y) != want) return false;
      }
    }
    return true;
  }
};

// Turns the outcome of a call into one number: 0 when nothing is thrown, -1 for a break, otherwise
// the error's number. Exceptions of other types pass through and fail the test.
int ErrorOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const RunError& e) {
    return e.IsBreak() ? -1 : e.Number();
  }
  return 0;
}

TEST(Palette, EightBitValuesOfTheSixBitTable) {
  // The 6-bit DAC values; each shows as v * 255 / 63 in 8 bits.
  constexpr int kDac[16][3] = {{0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},
                               {42, 0, 0},   {42, 0, 42},  {42, 21, 0},  {42, 42, 42},
                               {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63},
                               {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63}};
  // The table uses only multiples of 21, which scale without remainder: 21 gives 85, 42 gives 170
  // and 63 gives 255. Integer division therefore loses nothing here.
  for (int i = 0; i < 16; ++i) {
    EXPECT_EQ(kPalette[i].r, kDac[i][0] * 255 / 63) << i;
    EXPECT_EQ(kPalette[i].g, kDac[i][1] * 255 / 63) << i;
    EXPECT_EQ(kPalette[i].b, kDac[i][2] * 255 / 63) << i;
  }
}

// Uses a bare Screen rather than the fixture, whose constructor would already have made the first
// switch.
TEST(GraphicsMode, FirstSwitchBlanksTheCanvasAndHomesTheCursor) {
  Screen s;
  EXPECT_FALSE(s.InGraphicsMode());
  s.SetGraphicsMode();
  EXPECT_TRUE(s.InGraphicsMode());
  EXPECT_FALSE(s.KeyLabelLine());
  EXPECT_EQ(CountColour(s, 0), kCanvasWidth * kCanvasHeight);
  EXPECT_EQ(s.Row(), 1);
  EXPECT_EQ(s.Column(), 1);
}

TEST_F(GraphicsScreen, SwitchingAgainChangesNothing) {
  s.FillBox(50, 50, 590, 60, 3);
  s.PlaceCursor(13, 10);
  const Canvas before = Snapshot(s);
  s.SetGraphicsMode();
  EXPECT_EQ(Snapshot(s), before);
  // Printing without placing the cursor again shows that the second switch left it at row 13,
  // column 10.
  s.PrintText("Hi");
  EXPECT_EQ(RowFrom(s, 13, 10), "Hi");
}

TEST_F(GraphicsScreen, ClearScreenBlanksEverythingAndHomesTheCursor) {
  s.FillBox(0, 0, 639, 479, 3);
  s.PlaceCursor(20, 40);
  s.ClearScreen();
  EXPECT_EQ(CountColour(s, 0), kCanvasWidth * kCanvasHeight);
  // The text lands on row 1 only if the clear moved the cursor back from row 20.
  s.PrintText("Top");
  EXPECT_EQ(Row(s, 1), "Top");
}

TEST_F(GraphicsScreen, ClearScreenKeepsTheKeyLabelLine) {
  s.SwitchKeyLabelLine();
  // The box also paints over row 30, so the labels checked below must have been redrawn by the
  // clear, not merely spared by it.
  s.FillBox(0, 0, 639, 479, 3);
  s.ClearScreen();
  EXPECT_TRUE(s.KeyLabelLine());
  EXPECT_TRUE(AllBlack(s, 0, 463));
  EXPECT_EQ(Row(s, 30),
            "1       2       3       4       5       6       7       8       9       10");
}

// ---- PlaceCursor ----

struct Placement {
  int row, column;
  // Whether the key label line is on for the call. It takes row 30 away from the cursor: (30, 80)
  // is accepted without it and refused with it, while (29, 80) is accepted either way.
  bool keyLabels;
  bool accepted;
};

TEST_F(GraphicsScreen, PlaceCursorAcceptsTheGridAndRaisesError5Elsewhere) {
  const Placement cases[] = {
      {1, 1, false, true},        {29, 80, false, true}, {30, 80, false, true},
      {30, 1, false, true},       {29, 80, true, true},  {30, 80, true, false},
      {30, 1, true, false},       {31, 1, false, false}, {1, 81, false, false},
      {0, 5, false, false},       {5, 0, false, false},  {-1, 5, false, false},
      {5, -3, false, false},      {31, 1, true, false},  {INT_MAX, 1, false, false},
      {1, INT_MIN, false, false},
  };
  for (const Placement& c : cases) {
    // The screen offers only a toggle, so it is switched just when the state differs from what the
    // case needs.
    if (s.KeyLabelLine() != c.keyLabels) s.SwitchKeyLabelLine();
    // Starts from a valid position that no case uses as its target, so a refused call that still
    // moved the cursor would show.
    s.PlaceCursor(7, 9);
    const int error = ErrorOf([&] { s.PlaceCursor(c.row, c.column); });
    if (c.accepted) {
      EXPECT_EQ(error, 0) << c.row << "," << c.column;
      EXPECT_EQ(s.Row(), c.row);
      EXPECT_EQ(s.Column(), c.column);
    } else {
      EXPECT_EQ(error, 5) << c.row << "," << c.column << " labels " << c.keyLabels;
      EXPECT_EQ(s.Row(), 7);  // the cursor stays where it was
      EXPECT_EQ(s.Column(), 9);
    }
  }
}

TEST_F(GraphicsScreen, PlaceCursorDrawsNothing) {
  const Canvas before = Snapshot(s);
  s.PlaceCursor(10, 10);
  EXPECT_EQ(Snapshot(s), before);
}

// ---- PrintText and the fit rule ----

struct FitCase {
  int column;       // where the cursor stands on row 10 (81: pending wrap after column 80)
  int length;       // bytes of the item
  int firstRow;     // where its first byte lands
  int firstColumn;  // (0: nothing is printed)
  int endRow, endColumn;
};

// From column c there are 81 - c cells left. At column 50 that is 31, so 31 bytes stay on row 10
// and 32 bytes start on row 11 and end at column 33. An item starting in column 1 stays put even
// when longer than a row: 85 bytes fill row 10 and put 5 on row 11.
TEST_F(GraphicsScreen, FitRuleMovesAnItemThatDoesNotFitToTheNextLine) {
  const FitCase cases[] = {
      {50, 40, 11, 1, 11, 41},   // 31 columns left: starts on the next line
      {50, 31, 10, 50, 10, 81},  // exactly fits, ending in the pending wrap
      {50, 32, 11, 1, 11, 33},  {80, 1, 10, 80, 10, 81}, {80, 2, 11, 1, 11, 3},
      {1, 80, 10, 1, 10, 81},   {1, 85, 10, 1, 11, 6},  // from column 1 it is never moved
      {81, 1, 11, 1, 11, 2},    {81, 0, 0, 0, 10, 81},  // an empty item prints nothing
      {2, 0, 0, 0, 10, 2},      {2, 79, 10, 2, 10, 81},  {2, 80, 11, 1, 11, 81},
  };
  for (const FitCase& c : cases) {
    s.ClearScreen();
    At(10, c.column);
    std::string item;
    // Cycling through the alphabet makes a lost, repeated or misplaced byte visible, which a run
    // of one letter would not.
    for (int i = 0; i < c.length; ++i) item += static_cast<char>('A' + i % 26);
    s.PrintText(item);
    EXPECT_EQ(s.Row(), c.endRow) << c.column << "/" << c.length;
    EXPECT_EQ(s.Column(), c.endColumn) << c.column << "/" << c.length;
    if (c.firstColumn == 0) {
      EXPECT_EQ(Row(s, 10), "");
      EXPECT_EQ(Row(s, 11), "");
      continue;
    }
    // The item reads back in order from its first cell, wrapping at column 80.
    std::string shown = RowFrom(s, c.firstRow, c.firstColumn);
    // For 85 bytes from column 1 the first read returns 80 characters, and the remaining 5 come
    // from the row below.
    if (static_cast<int>(shown.size()) < c.length) shown += Row(s, c.firstRow + 1);
    EXPECT_EQ(shown, item) << c.column << "/" << c.length;
    // An item moved as a whole must leave nothing behind on the row where the cursor stood.
    if (c.firstRow == 11) {
      EXPECT_EQ(Row(s, 10), "") << c.column << "/" << c.length;
    }
  }
}

// Columns 75 to 80 hold exactly six characters, so the cursor rests at column 81 on the same row.
// The row changes only when G needs a cell.
TEST_F(GraphicsScreen, PendingWrapDrawsNothingUntilTheNextCharacter) {
  s.PlaceCursor(3, 75);
  s.PrintText("ABCDEF");
  EXPECT_EQ(s.Row(), 3);
  EXPECT_EQ(s.Column(), 81);
  EXPECT_EQ(Row(s, 4), "");
  s.PutChar('G');
  EXPECT_EQ(RowFrom(s, 3, 75), "ABCDEF");
  EXPECT_EQ(Row(s, 4), "G");
  EXPECT_EQ(s.Row(), 4);
  EXPECT_EQ(s.Column(), 2);
}

// Ten characters from column 71 leave the wrap pending. Ending the line must use up that wrap:
// taking the wrap and then a separate line end would reach row 7 instead of row 6.
TEST_F(GraphicsScreen, PrintLineEndingInColumn80AdvancesOneRowOnly) {
  s.PlaceCursor(5, 71);
  s.PrintLine("0123456789");
  EXPECT_EQ(s.Row(), 6);
  EXPECT_EQ(s.Column(), 1);
  s.PrintText("next");
  EXPECT_EQ(RowFrom(s, 5, 71), "0123456789");
  EXPECT_EQ(Row(s, 6), "next");
}

TEST_F(GraphicsScreen, TextOverFrameBarsReplacesWholeCells) {
  s.FillBox(0, 0, 639, 479, 3);
  // Pixel row 20 lies inside text row 2, which spans 16 to 31, so the printed cells have both the
  // bar and the line to replace.
  s.DrawLine(0, 20, 639, 20, 15);
  s.PlaceCursor(2, 1);
  // The space also ends the hex escape, which would otherwise take in any hex digit that followed.
  // Byte 1 has no control meaning here and prints as a glyph.
  s.PrintText("A\x01 ");
  EXPECT_TRUE(CellShows(2, 1, 'A'));
  EXPECT_TRUE(CellShows(2, 2, 1));
  EXPECT_TRUE(CellShows(2, 3, ' '));
  // x = 24 is the first pixel of column 4, just right of the three printed cells.
  EXPECT_EQ(s.Pixel(24, 20), 15);  // the next cell keeps the line
  EXPECT_EQ(s.Pixel(24, 21), 3);
  EXPECT_EQ(s.Pixel(7, 15), 3);  // the row above is untouched
  EXPECT_EQ(s.Pixel(7, 32), 3);  // and the row below
}

// ---- LineEnd and scrolling ----

TEST_F(GraphicsScreen, LineEndAboveRow29MovesDownWithoutScrolling) {
  // Row 28 is the last row that can move down without a scroll, ending on row 29.
  for (int row : {1, 14, 28}) {
    s.FillBox(0, 0, 639, 479, 3);
    const Canvas before = Snapshot(s);
    At(row, 33);
    s.LineEnd();
    EXPECT_EQ(s.Row(), row + 1);
    EXPECT_EQ(s.Column(), 1);
    EXPECT_EQ(Snapshot(s), before);
  }
}

// The canvas splits into three bands: pixel rows 0 to 447 take what stood 16 rows lower, 448 to
// 463 become black, and 464 to 479, text row 30, stay as they were. A line end on row 30 brings
// the cursor to row 29 too.
TEST_F(GraphicsScreen, LineEndOnRows29And30ScrollsRows1To29Only) {
  for (int row : {29, 30}) {
    s.ClearScreen();
    // A frame across the whole canvas, and text on every row including 30.
    s.FillBox(50, 0, 590, 479, 3);
    s.DrawLine(50, 0, 50, 479, 15);
    s.DrawLine(0, 470, 639, 470, 15);
    for (int r = 1; r <= 30; ++r) {
      s.PlaceCursor(r, 1);
      s.PrintText("row " + std::to_string(r));
    }
    const Canvas before = Snapshot(s);
    At(row, 40);
    s.LineEnd();
    EXPECT_EQ(s.Row(), 29);
    EXPECT_EQ(s.Column(), 1);
    const Canvas after = Snapshot(s);
    // Mismatches are counted per band, so a broken scroll reports three totals rather than a
    // failure for each pixel.
    int moved = 0, blanked = 0, kept = 0;
    for (int y = 0; y < kCanvasHeight; ++y) {
      for (int x = 0; x < kCanvasWidth; ++x) {
        const std::size_t i = static_cast<std::size_t>(y * kCanvasWidth + x);
        if (y <= 447) {
          moved += after[i] != before[i + 16 * kCanvasWidth];
        } else if (y <= 463) {
          blanked += after[i] != 0;
        } else {
          kept += after[i] != before[i];
        }
      }
    }
    EXPECT_EQ(moved, 0) << row;
    EXPECT_EQ(blanked, 0) << row;
    EXPECT_EQ(kept, 0) << row;
    // The text and the bar moved up together.
    std::string bar;
    // The box starts at x = 50, inside column 7 (pixels 48 to 55), which reads as a half block.
    // Its right edge, 590, falls in column 74 (584 to 591), so columns 8 to 74 read as 67 full
    // blocks.
    for (int i = 0; i < 67; ++i) bar += "█";
    EXPECT_EQ(Row(s, 1), "row 2 ▐" + bar) << row;
    EXPECT_EQ(Row(s, 28).substr(0, 6), "row 29") << row;
    EXPECT_EQ(Row(s, 29), "");
    EXPECT_EQ(Row(s, 30).substr(0, 6), "row 30");
  }
}

TEST_F(GraphicsScreen, LongTextAtTheBottomScrollsAsItWraps) {
  s.PlaceCursor(29, 1);
  // The text starts in column 1, so the fit rule leaves it on row 29. After 80 characters the wrap
  // for b scrolls the first part up to row 28.
  s.PrintText(std::string(80, 'a') + "bc");
  EXPECT_EQ(Row(s, 28), std::string(80, 'a'));
  EXPECT_EQ(Row(s, 29), "bc");
  EXPECT_EQ(s.Row(), 29);
  EXPECT_EQ(s.Column(), 3);
}

TEST_F(GraphicsScreen, ScrollingNeverMovesTheKeyLabelLine) {
  s.SwitchKeyLabelLine();
  const std::string labels = Row(s, 30);
  s.PlaceCursor(29, 1);
  for (int i = 0; i < 35; ++i) s.PrintLine("line " + std::to_string(i));
  EXPECT_EQ(Row(s, 30), labels);
  EXPECT_EQ(Row(s, 28), "line 34");
  EXPECT_EQ(Row(s, 1), "line 7");
}

// ---- PutChar's control bytes ----

struct Control {
  std::uint8_t byte;
  int row, column;
  int endRow, endColumn;
};

// Byte 11 goes home; 28, 29, 30 and 31 step right, left, up and down. Sideways steps wrap between
// rows, but rows 1 to 29 and row 30 are kept apart: stepping right from (29, 80) or down from row
// 29 stays put, and so does stepping left from (30, 1) or up from row 30.
TEST_F(GraphicsScreen, CursorControlBytesMoveWithinTheirLimitsAndDrawNothing) {
  const Control cases[] = {
      {11, 17, 40, 1, 1},
      {28, 5, 10, 5, 11},
      {28, 5, 80, 6, 1},
      {28, 28, 80, 29, 1},
      {28, 29, 80, 29, 80},
      {28, 30, 80, 30, 80},
      {28, 1, 79, 1, 80},
      {28, 30, 5, 30, 6},
      {29, 5, 10, 5, 9},
      {29, 5, 1, 4, 80},
      {29, 2, 1, 1, 80},
      {29, 1, 1, 1, 1},
      {29, 29, 1, 28, 80},
      {29, 30, 1, 30, 1},
      {29, 30, 5, 30, 4},
      {30, 5, 5, 4, 5},
      {30, 2, 5, 1, 5},
      {30, 1, 5, 1, 5},
      {30, 29, 5, 28, 5},
      {30, 30, 5, 30, 5},
      {31, 1, 5, 2, 5},
      {31, 28, 5, 29, 5},
      {31, 29, 5, 29, 5},
      {31, 30, 5, 30, 5},
      // From the pending wrap, which stands just right of column 80.
      {28, 5, 81, 6, 1},
      {28, 29, 81, 29, 80},
      {29, 5, 81, 5, 80},
      {11, 9, 81, 1, 1},
  };
  s.FillBox(0, 0, 639, 479, 3);
  // One copy serves the whole table, since none of the moves may draw; the comparison after the
  // loop covers them together.
  const Canvas before = Snapshot(s);
  for (const Control& c : cases) {
    At(c.row, c.column);
    s.PutChar(c.byte);
    EXPECT_EQ(s.Row(), c.endRow) << int(c.byte) << " from " << c.row << "," << c.column;
    EXPECT_EQ(s.Column(), c.endColumn) << int(c.byte) << " from " << c.row << "," << c.column;
  }
  EXPECT_EQ(Snapshot(s), before);
}

TEST_F(GraphicsScreen, BellRingsWithoutMovingOrDrawing) {
  int rings = 0;
  // The callback refers to the local counter, so it may ring only while this test body runs.
  s.SetBell([&] { ++rings; });
  s.PlaceCursor(4, 12);
  const Canvas before = Snapshot(s);
  s.PrintText("\a\a");
  EXPECT_EQ(rings, 2);
  EXPECT_EQ(s.Row(), 4);
  EXPECT_EQ(s.Column(), 12);
  EXPECT_EQ(Snapshot(s), before);
}

TEST_F(GraphicsScreen, LineFeedAndCarriageReturnEndTheLine) {
  // Both bytes behave as a full line end: down one row and back to column 1, with row 30 leading
  // to row 29.
  for (std::uint8_t byte : {10, 13}) {
    s.ClearScreen();
    s.PlaceCursor(3, 20);
    s.PutChar(byte);
    EXPECT_EQ(s.Row(), 4);
    EXPECT_EQ(s.Column(), 1);
    s.PlaceCursor(30, 20);
    s.PutChar(byte);
    EXPECT_EQ(s.Row(), 29);
    EXPECT_EQ(s.Column(), 1);
  }
}

// Unlike ClearScreen, which redraws the key labels, the form feed blanks row 30 as well, even with
// the label line on.
TEST_F(GraphicsScreen, FormFeedClearsTheWholeGridAndHomesTheCursor) {
  s.SwitchKeyLabelLine();
  s.FillBox(0, 0, 639, 479, 3);
  s.PlaceCursor(20, 20);
  s.PutChar(12);
  EXPECT_EQ(CountColour(s, 0), kCanvasWidth * kCanvasHeight);
  EXPECT_EQ(s.Row(), 1);
  EXPECT_EQ(s.Column(), 1);
}

struct TabCase {
  int column;
  int endRow, endColumn;
};

// Stops stand at columns 9, 17 and so on up to 73, then 81. A tab on a stop moves to the following
// one, so 8 goes to 9 but 9 goes to 17. From 73 to 80 it fills the row and leaves the wrap
// pending.
TEST_F(GraphicsScreen, TabPrintsBlanksToTheNextTabStop) {
  const TabCase cases[] = {
      {1, 6, 9},   {2, 6, 9},   {8, 6, 9},  {9, 6, 17}, {10, 6, 17},
      {73, 6, 81}, {80, 6, 81}, {81, 7, 9},  // from the pending wrap: one full stop on the next row
  };
  for (const TabCase& c : cases) {
    s.ClearScreen();
    s.FillBox(0, 0, 639, 479, 3);  // blanks are printed: they blacken their cells
    At(6, c.column);
    s.PutChar(9);
    EXPECT_EQ(s.Row(), c.endRow) << c.column;
    EXPECT_EQ(s.Column(), c.endColumn) << c.column;
    // From the pending wrap the blanks begin in column 1 of row 7, not on row 6 where the cursor
    // stood.
    const int firstRow = c.column == 81 ? 7 : 6;
    const int first = c.column == 81 ? 1 : c.column;
    for (int col = first; col < c.endColumn; ++col) {
      EXPECT_TRUE(CellShows(firstRow, col, ' ')) << c.column << ": cell " << col;
    }
    // The cells on either side keep their bar.
    if (first > 1) {
      // Samples the left pixel of the cell before the first blank: for column 10 that is x = 64,
      // in column 9.
      EXPECT_EQ(s.Pixel((first - 2) * 8, (firstRow - 1) * 16), 3) << c.column;
    }
    // A tab that ends at column 81 has no cell to its right to sample.
    if (c.endColumn <= 80) {
      EXPECT_EQ(s.Pixel((c.endColumn - 1) * 8, (c.endRow - 1) * 16), 3) << c.column;
    }
  }
}

TEST_F(GraphicsScreen, UninterpretedControlBytesAreGlyphs) {
  for (int byte = 0; byte < 32; ++byte) {
    // Leaves out the bell, tab, line ends, home, form feed and the four cursor steps. Byte 8 stays
    // in: it prints a glyph and moves the cursor right rather than back.
    if (byte == 7 || (byte >= 9 && byte <= 13) || byte >= 28) continue;
    s.ClearScreen();
    s.FillBox(0, 0, 639, 479, 3);
    s.PlaceCursor(2, 5);
    s.PutChar(static_cast<std::uint8_t>(byte));
    EXPECT_TRUE(CellShows(2, 5, static_cast<std::uint8_t>(byte))) << byte;
    EXPECT_EQ(s.Column(), 6) << byte;
  }
  s.PlaceCursor(2, 80);
  s.PutChar(127);
  EXPECT_TRUE(CellShows(2, 80, 127));
  EXPECT_EQ(s.Column(), 81);
}

// ---- DrawLine and FillBox ----

struct LineCase {
  int x1, y1, x2, y2;
  // The top left and bottom right of the run after clipping, whichever way round the line was
  // given.
  int left, top, right, bottom;  // the pixels expected lit (a straight run); left > right: none
};

TEST_F(GraphicsScreen, StraightLinesIncludeBothEndsAndClip) {
  const LineCase cases[] = {
      {50, 50, 590, 50, 50, 50, 590, 50},
      {590, 50, 50, 50, 50, 50, 590, 50},
      {50, 50, 50, 430, 50, 50, 50, 430},
      {580, 420, 580, 60, 580, 60, 580, 420},
      {7, 9, 7, 9, 7, 9, 7, 9},
      {-100, 5, 700, 5, 0, 5, 639, 5},
      {5, INT_MIN, 5, INT_MAX, 5, 0, 5, 479},
      {-10, -1, 10, -1, 1, 0, 0, 0},
      {640, 0, 640, 479, 1, 0, 0, 0},
      {-20, 3, -5, 3, 1, 0, 0, 0},
      {0, 479, 639, 479, 0, 479, 639, 479},
  };
  for (const LineCase& c : cases) {
    s.ClearScreen();
    s.DrawLine(c.x1, c.y1, c.x2, c.y2, 15);
    // A straight run is one pixel thick, so the product is its length: 50 to 590 gives 541. The
    // entries 1, 0, 0, 0 mean that clipping leaves nothing.
    const int count = c.left > c.right ? 0 : (c.right - c.left + 1) * (c.bottom - c.top + 1);
    EXPECT_EQ(CountColour(s, 15), count) << c.x1 << "," << c.y1 << "-" << c.x2 << "," << c.y2;
    if (count > 0) {
      EXPECT_EQ(s.Pixel(c.left, c.top), 15);
      EXPECT_EQ(s.Pixel(c.right, c.bottom), 15);
    }
  }
}

TEST_F(GraphicsScreen, SlantedLinesIncludeBothEndsAndStayOnTheCanvas) {
  s.DrawLine(10, 10, 20, 15, 15);
  EXPECT_EQ(s.Pixel(10, 10), 15);
  EXPECT_EQ(s.Pixel(20, 15), 15);
  EXPECT_EQ(CountColour(s, 15), 11);  // one pixel per column of the longer axis

  s.ClearScreen();
  s.DrawLine(-1000, -1000, 1000, 1000, 3);  // the diagonal through the canvas
  EXPECT_EQ(s.Pixel(0, 0), 3);
  EXPECT_EQ(s.Pixel(479, 479), 3);
  // On this diagonal x equals y, so the 480 pixel rows limit it to 480 pixels although the canvas
  // is wider.
  EXPECT_EQ(CountColour(s, 3), 480);

  s.ClearScreen();
  // The horizontal distance is larger than an int can hold. The path itself is not pinned down;
  // the sum below shows that the canvas holds only colours 3 and 0.
  s.DrawLine(INT_MIN, INT_MIN, INT_MAX, 3, 3);
  s.DrawLine(700, 10, 900, 300, 3);  // wholly off the canvas
  EXPECT_EQ(CountColour(s, 3) + CountColour(s, 0), kCanvasWidth * kCanvasHeight);
}

TEST_F(GraphicsScreen, FillBoxCornerOrderMakesNoDifference) {
  s.FillBox(60, 395, 580, 385, 3);
  // Both edges count: 580 - 60 + 1 = 521 columns and 395 - 385 + 1 = 11 rows.
  EXPECT_EQ(CountColour(s, 3), 521 * 11);
  // Tests the last pixel inside and the first outside on each side, including the corners.
  for (int x : {59, 60, 580, 581}) {
    for (int y : {384, 385, 395, 396}) {
      const bool inside = x >= 60 && x <= 580 && y >= 385 && y <= 395;
      EXPECT_EQ(s.Pixel(x, y), inside ? 3 : 0) << x << "," << y;
    }
  }
  const Canvas reference = Snapshot(s);
  const int corners[4][4] = {
      {60, 385, 580, 395}, {580, 395, 60, 385}, {580, 385, 60, 395}, {60, 395, 580, 385}};
  for (const auto& c : corners) {
    s.ClearScreen();
    s.FillBox(c[0], c[1], c[2], c[3], 3);
    EXPECT_EQ(Snapshot(s), reference) << c[0] << "," << c[1] << "-" << c[2] << "," << c[3];
  }
}

struct BoxCase {
  int x1, y1, x2, y2;
  int pixels;  // expected count after clipping
};

// Expected counts follow from the part left on the canvas: -10 to 9 keeps 0 to 9 on both axes, 100
// pixels, and 630 to 700 by 470 to 500 keeps 630 to 639 by 470 to 479, again 100. The extreme
// corners must fill the whole canvas without their difference overflowing.
TEST_F(GraphicsScreen, FillBoxClipsToTheCanvas) {
  const BoxCase cases[] = {
      {-10, -10, 9, 9, 100},
      {630, 470, 700, 500, 100},
      {INT_MIN, INT_MIN, INT_MAX, INT_MAX, 640 * 480},
      {-50, 100, -1, 200, 0},
      {640, 0, 700, 479, 0},
      {0, 480, 639, 900, 0},
      {0, -5, 639, -1, 0},
      {639, 479, 639, 479, 1},
      {5, 7, 5, 7, 1},
  };
  for (const BoxCase& c : cases) {
    s.ClearScreen();
    s.FillBox(c.x1, c.y1, c.x2, c.y2, 15);
    EXPECT_EQ(CountColour(s, 15), c.pixels) << c.x1 << "," << c.y1 << "-" << c.x2 << "," << c.y2;
  }
}

TEST_F(GraphicsScreen, LaterDrawingOverwritesEarlier) {
  s.FillBox(50, 50, 590, 60, 3);
  s.DrawLine(50, 50, 590, 50, 15);
  EXPECT_EQ(s.Pixel(300, 50), 15);
  EXPECT_EQ(s.Pixel(300, 51), 3);
  // Colour 0 is painted like any other, not treated as transparent, so this one pixel wide box
  // cuts through the line.
  s.FillBox(100, 40, 100, 70, 0);
  EXPECT_EQ(s.Pixel(100, 50), 0);
}

// ---- The key label line ----

TEST_F(GraphicsScreen, KeyLabelLineShowsTheKeyNumbersEightColumnsApart) {
  s.PlaceCursor(12, 34);
  s.SwitchKeyLabelLine();
  EXPECT_TRUE(s.KeyLabelLine());
  EXPECT_EQ(s.Row(), 12);
  EXPECT_EQ(s.Column(), 34);
  for (int key = 1; key <= 9; ++key) {
    // Key k starts at column (k - 1) * 8 + 1, so key 9 stands at 65. Key 10 starts at 73 and needs
    // two cells, checked separately.
    EXPECT_TRUE(CellShows(30, (key - 1) * 8 + 1, static_cast<std::uint8_t>('0' + key))) << key;
  }
  EXPECT_TRUE(CellShows(30, 73, '1'));
  EXPECT_TRUE(CellShows(30, 74, '0'));
  EXPECT_TRUE(CellShows(30, 2, ' '));
  EXPECT_TRUE(CellShows(30, 80, ' '));
  EXPECT_TRUE(AllBlack(s, 0, 463));

  s.SwitchKeyLabelLine();
  EXPECT_FALSE(s.KeyLabelLine());
  EXPECT_EQ(s.Row(), 12);
  EXPECT_EQ(s.Column(), 34);
  // Switching the line off blanks row 30 again.
  EXPECT_EQ(CountColour(s, 0), kCanvasWidth * kCanvasHeight);
}

TEST_F(GraphicsScreen, KeyLabelLineReplacesWhateverRow30Showed) {
  s.FillBox(0, 0, 639, 479, 3);
  s.SwitchKeyLabelLine();
  EXPECT_EQ(Row(s, 30),
            "1       2       3       4       5       6       7       8       9       10");
  EXPECT_EQ(s.Pixel(0, 463), 3);  // row 29 keeps its pixels
  s.SwitchKeyLabelLine();
  // The bar that row 30 showed before does not come back: switching off leaves black, not the
  // earlier pixels.
  EXPECT_TRUE(AllBlack(s, 464, 479));
}

// ---- RestoreDisplay ----

TEST_F(GraphicsScreen, RestoreDisplayLeavesTheModeAndTheKeyLabelsButKeepsTheLastPicture) {
  s.SwitchKeyLabelLine();
  s.PlaceCursor(3, 3);
  s.PrintText("bye");
  const Canvas before = Snapshot(s);
  s.RestoreDisplay();
  EXPECT_FALSE(s.InGraphicsMode());
  EXPECT_FALSE(s.KeyLabelLine());
  // The canvas is compared whole, so the label pixels are still there although the label line now
  // reports off.
  EXPECT_EQ(Snapshot(s), before);
}

// ---- The editor's cursor mark ----

TEST_F(GraphicsScreen, CursorMarkIsAnXorThatHidingUndoes) {
  s.FillBox(0, 0, 639, 479, 3);
  s.PlaceCursor(8, 8);
  s.PrintText("A");
  // Printing moved the cursor to column 9, so it goes back onto the A, giving the mark a cell with
  // both lit and black pixels.
  s.SetCursor(8, 8);
  const Canvas before = Snapshot(s);
  for (bool insert : {false, true}) {
    s.ShowCursorMark(insert);
    ASSERT_TRUE(s.Mark().shown);
    EXPECT_EQ(s.Mark().row, 8);
    EXPECT_EQ(s.Mark().column, 8);
    EXPECT_EQ(s.Mark().insert, insert);
    const Glyph& a = kFont['A'];
    for (int y = 0; y < 16; ++y) {
      for (int x = 0; x < 8; ++x) {
        const bool glyph = (a[y] >> (7 - x)) & 1;
        const bool marked = !insert || y >= 8;  // full block, or its lower half
        // XOR with 15 swaps the two colours of the cell: 15 becomes 0 and 0 becomes 15. Applying
        // it a second time restores the cell, which is how hiding needs no saved copy.
        const std::uint8_t want = (glyph ? 15 : 0) ^ (marked ? 15 : 0);
        // Cell (8, 8) starts at x = 7 * 8 = 56 and y = 7 * 16 = 112.
        EXPECT_EQ(s.Pixel(56 + x, 112 + y), want) << insert << " " << x << "," << y;
      }
    }
    EXPECT_EQ(s.Pixel(55, 112), 3);  // nothing outside the cell changes
    s.HideCursorMark();
    EXPECT_FALSE(s.Mark().shown);
    EXPECT_EQ(Snapshot(s), before);
  }
}

TEST_F(GraphicsScreen, CursorMarkGoesWithItsCell) {
  s.SetCursor(29, 4);
  s.ShowCursorMark(false);
  s.LineEnd();  // scrolls: the mark's pixels move up a row
  EXPECT_TRUE(s.Mark().shown);
  EXPECT_EQ(s.Mark().row, 28);
  s.HideCursorMark();
  // Hiding must undo the mark on row 28. Done on row 29 instead, it would leave the scrolled block
  // lit and light a second one.
  EXPECT_EQ(CountColour(s, 0), kCanvasWidth * kCanvasHeight);

  s.SetCursor(5, 5);
  s.ShowCursorMark(false);
  s.SetCursor(5, 5);
  s.PutChar('x');  // an opaque cell drawn over the mark removes it
  EXPECT_FALSE(s.Mark().shown);
  // With no mark shown, hiding must do nothing; another XOR would invert the x just printed.
  s.HideCursorMark();
  EXPECT_TRUE(CellShows(5, 5, 'x'));

  s.SetCursor(6, 6);
  s.ShowCursorMark(true);
  s.ClearScreen();
  EXPECT_FALSE(s.Mark().shown);
  s.HideCursorMark();
  EXPECT_EQ(CountColour(s, 0), kCanvasWidth * kCanvasHeight);
}

// SetCursor moves values to the nearest allowed position where PlaceCursor raises an error: (0, 0)
// becomes (1, 1) and (31, 99) becomes (30, 81). The column limit is 81, not 80, so that the
// pending wrap can be set.
TEST_F(GraphicsScreen, SetCursorKeepsTheCursorOnTheGrid) {
  s.SetCursor(0, 0);
  EXPECT_EQ(s.Row(), 1);
  EXPECT_EQ(s.Column(), 1);
  s.SetCursor(31, 99);
  EXPECT_EQ(s.Row(), 30);
  EXPECT_EQ(s.Column(), 81);
  s.PutChar('z');  // the pending wrap on row 30 scrolls and prints on row 29
  EXPECT_EQ(Row(s, 29), "z");
}

TEST_F(GraphicsScreen, GenerationGrowsWhenTheCanvasChanges) {
  std::uint64_t g = s.Generation();
  s.PutChar('a');
  EXPECT_GT(s.Generation(), g);
  g = s.Generation();
  s.FillBox(1, 1, 2, 2, 3);
  EXPECT_GT(s.Generation(), g);
  g = s.Generation();
  // On row 1 this only moves the cursor. The line end on row 29 below scrolls, and that is the
  // canvas change the last check relies on.
  s.LineEnd();
  s.PlaceCursor(29, 1);
  s.LineEnd();
  EXPECT_GT(s.Generation(), g);
}

}  // namespace
}  // namespace qv

namespace qv {
namespace {

// The rows a view must update after each kind of change: those of the text rows it touched.
TEST_F(GraphicsScreen, ChangedRowsAreTheRowsEachOperationTouched) {
  struct Case {
    const char* what;
    std::function<void(Screen&)> change;
    // The range is widened to whole text rows after clipping: the box from y 100 to 110 reports 96
    // to 111, the vertical line from 250 to 300 reports 240 to 303. With -1 for both, no y
    // satisfies the comparison.
    int top, bottom;  // pixel rows; -1: none
  };
  const Case cases[] = {
      {"glyph on row 3", [](Screen& screen) { screen.PlaceCursor(3, 5), screen.PutChar('x'); }, 32,
       47},
      {"box", [](Screen& screen) { screen.FillBox(10, 110, 20, 100, 3); }, 96, 111},
      {"box off the canvas", [](Screen& screen) { screen.FillBox(-9, 470, 700, 900, 3); }, 464,
       479},
      {"horizontal line", [](Screen& screen) { screen.DrawLine(0, 200, 639, 200, 15); }, 192, 207},
      {"vertical line", [](Screen& screen) { screen.DrawLine(5, 300, 5, 250, 15); }, 240, 303},
      {"scroll", [](Screen& screen) { screen.PlaceCursor(29, 1), screen.LineEnd(); }, 0, 463},
      {"clear", [](Screen& screen) { screen.ClearScreen(); }, 0, 479},
      {"form feed", [](Screen& screen) { screen.PutChar(12); }, 0, 479},
      {"key label line", [](Screen& screen) { screen.SwitchKeyLabelLine(); }, 464, 479},
      {"cursor mark", [](Screen& screen) { screen.SetCursor(2, 7), screen.ShowCursorMark(false); },
       16, 31},
      {"cursor moves only", [](Screen& screen) { screen.PlaceCursor(9, 9), screen.PutChar(28); },
       -1, -1},
  };
  // The screen is not reset between cases, so the last one runs with the cursor mark still shown
  // at (2, 7); moving the cursor elsewhere must not report that row.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Taken just before the change, so rows touched by earlier cases are not reported again.
    const std::uint64_t since = s.Generation();
    c.change(s);
    const auto rows = s.ChangedRows(since);
    for (int y = 0; y < kCanvasHeight; ++y) {
      // Compares for equality, so a row reported without need fails just as a missing one does.
      EXPECT_EQ(y >= c.top && y <= c.bottom, rows.test(static_cast<std::size_t>(y))) << "y " << y;
    }
    EXPECT_TRUE(s.ChangedRows(s.Generation()).none());
  }
}

// Each view asks from its own last frame: a view that presented earlier sees both changes.
TEST_F(GraphicsScreen, ChangedRowsSinceAnOlderFrameGather) {
  const std::uint64_t older = s.Generation();
  s.FillBox(0, 10, 5, 12, 3);
  const std::uint64_t newer = s.Generation();
  s.FillBox(0, 40, 5, 40, 3);
  // The first box lies in text row 1 and the second in row 3, at 16 pixel rows each. The older
  // point sees both, 32 rows, and the newer one only the second, 16.
  EXPECT_EQ(32u, s.ChangedRows(older).count());
  EXPECT_EQ(16u, s.ChangedRows(newer).count());
  EXPECT_TRUE(s.ChangedRows(newer).test(40));
}

}  // namespace
}  // namespace qv

namespace qv {
namespace {

// Clearing must blank every pixel any mix of drawing reached: random glyphs, boxes and lines
// (slanted, and partly off the canvas), cursor marks, scrolls and the key label line, then a
// clear (or a form feed) and nothing but black may remain outside the key label line.
TEST(ScreenClear, BlanksWhateverAnyMixOfDrawingReached) {
  // A fixed start value makes the sequence repeatable, so a failing round can be run again with
  // the same build.
  std::uint64_t state = 7;
  const auto next = [&state](int n) {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    // The low bits of such a generator repeat after short cycles, so the upper 31 are used; they
    // also fit an int. The result lies in 0 to n - 1, and n must be above zero.
    return static_cast<int>((state >> 33) % static_cast<std::uint64_t>(n));
  };
  Screen s;
  s.SetGraphicsMode();
  for (int round = 0; round < 300; ++round) {
    const int steps = 1 + next(40);
    for (int i = 0; i < steps; ++i) {
      switch (next(7)) {
        case 0:
          s.SetCursor(1 + next(30), 1 + next(80));
          // The full byte range takes in the control bytes too, so this step may also scroll, tab
          // or clear.
          s.PutChar(static_cast<std::uint8_t>(next(256)));
          break;
        case 1:
          // Coordinates run from -80 to 719 across and -80 to 559 down, 80 pixels beyond the
          // canvas on each side, so many boxes need clipping.
          s.FillBox(next(800) - 80, next(640) - 80, next(800) - 80, next(640) - 80, 3);
          break;
        case 2:
          s.DrawLine(next(800) - 80, next(640) - 80, next(800) - 80, next(640) - 80, 15);
          break;
        case 3:
          s.DrawLine(next(640), next(480), next(640), next(480), 15);
          break;
        case 4:
          // Picks row 29 or 30, the two rows where a line end scrolls.
          s.SetCursor(29 + next(2), 1);
          s.LineEnd();
          break;
        case 5:
          s.SetCursor(1 + next(30), 1 + next(80));
          s.ShowCursorMark(next(2) == 1);
          break;
        default:
          s.SwitchKeyLabelLine();
          break;
      }
    }
    if (next(2) == 0) {
      s.ClearScreen();
    } else {
      s.PutChar(12);
      // The form feed leaves row 30 blank even when the labels are on. Two switches return the
      // label line to the state it had and draw row 30 to match.
      s.SwitchKeyLabelLine();  // redraw row 30 as a clear does
      s.SwitchKeyLabelLine();
    }
    // With the labels on, checking stops at 480 - 16 - 1 = 463, the last pixel row above them;
    // otherwise it runs to 479.
    const int lastRow = s.KeyLabelLine() ? kCanvasHeight - kCellHeight - 1 : kCanvasHeight - 1;
    // Stops at the first bad round, since the same screen is used throughout and leftover pixels
    // could spoil the rounds after it.
    ASSERT_TRUE(AllBlack(s, 0, lastRow)) << "round " << round;
  }
}

// The screen draws what it recorded only when its pixels are read. One screen read after every
// operation (so it draws each at once) and one read only now and then must agree on every
// pixel whenever the second is read: whatever was drawn, cleared, scrolled, marked, and however
// long the run went without a clear (past the record's size limits).
TEST(ScreenRecord, PixelsReadSeldomAreThoseDrawnAtOnce) {
  std::mt19937 random(20261231);
  const auto pick = [&random](int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(random);
  };
  // Printable bytes mostly, and the control bytes the screen acts on (bell, tab, line ends,
  // home, cursor moves; the form feed clears, so it comes with the clears below).
  const std::string controls = {7, 9, 10, 11, 13, 28, 29, 30, 31};
  int longestText = 120;
  const auto text = [&] {
    std::string t(static_cast<std::size_t>(pick(1, longestText)), ' ');
    for (char& c : t) {
      c = pick(0, 30) == 0 ? controls[static_cast<std::size_t>(pick(0, 8))]
                           : static_cast<char>(pick(32, 255));
    }
    return t;
  };
  const auto coordinate = [&](int size) {
    return pick(0, 9) == 0 ? pick(-900, 900 + size) : pick(0, size - 1);
  };
  constexpr int kSteps = 20000;
  for (int run = 0; run < 4; ++run) {
    SCOPED_TRACE(run);
    Screen eager;
    Screen lazy;
    eager.SetGraphicsMode();
    lazy.SetGraphicsMode();
    // Some runs clear often, the others (nearly) never; some print long texts, the others
    // short ones (and so reach the record's limit of operations before that of its text).
    const int clearOdds = run % 2 == 0 ? 40 : 100000;
    longestText = run < 2 ? 120 : 3;
    for (int step = 0; step < kSteps; ++step) {
      std::function<void(Screen&)> op;
      switch (pick(0, 9)) {
        case 0: {
          const int x1 = coordinate(kCanvasWidth), y1 = coordinate(kCanvasHeight);
          const int x2 = pick(0, 2) == 0 ? x1 : coordinate(kCanvasWidth);
          const int y2 = pick(0, 2) == 0 ? y1 : coordinate(kCanvasHeight);
          const auto colour = static_cast<std::uint8_t>(pick(0, 255));
          op = [=](Screen& s) { s.DrawLine(x1, y1, x2, y2, colour); };
          break;
        }
        case 1: {
          // Small boxes mostly, so that what was drawn long ago still shows.
          const int x1 = coordinate(kCanvasWidth), y1 = coordinate(kCanvasHeight);
          const int far = pick(0, 20) == 0 ? 1000 : 30;
          const int x2 = x1 + pick(-far, far), y2 = y1 + pick(-far, far);
          const auto colour = static_cast<std::uint8_t>(pick(0, 15));
          op = [=](Screen& s) { s.FillBox(x1, y1, x2, y2, colour); };
          break;
        }
        case 2: {
          const int row = pick(1, kTextRows), column = pick(1, kTextColumns + 1);
          op = [=](Screen& s) { s.SetCursor(row, column); };
          break;
        }
        case 3: {
          const bool insert = pick(0, 1) == 1;
          op = [=](Screen& s) { s.ShowCursorMark(insert); };
          break;
        }
        case 4:
          op = [](Screen& s) { s.HideCursorMark(); };
          break;
        case 5:
          op = pick(0, 20) == 0 ? [](Screen& s) { s.SwitchKeyLabelLine(); }
                                : [](Screen& s) { s.LineEnd(); };
          break;
        default: {
          const std::string bytes = text();
          op = [=](Screen& s) { s.PrintText(bytes); };
          break;
        }
      }
      if (pick(0, clearOdds) == 0) {
        op =
            pick(0, 1) == 0 ? [](Screen& s) { s.ClearScreen(); } : [](Screen& s) { s.PutChar(12); };
      }
      op(eager);
      op(lazy);
      eager.Pixels();
      if (pick(0, kSteps) == 0 || step == kSteps - 1) {
        ASSERT_EQ(0, std::memcmp(eager.Pixels(), lazy.Pixels(), kCanvasWidth * kCanvasHeight))
            << "step " << step;
        ASSERT_EQ(ScreenText(eager), ScreenText(lazy)) << "step " << step;
      }
    }
    EXPECT_EQ(eager.Generation(), lazy.Generation());
  }
}

// However many operations go by unread, none is lost: thousands of single pixels, each in its
// own place, all show when the canvas is read at last.
TEST(ScreenRecord, ALongRunUnreadKeepsEveryOperation) {
  Screen s;
  s.SetGraphicsMode();
  constexpr int kPixels = 20000;
  const auto colour = [](int i) { return static_cast<std::uint8_t>(1 + i % 15); };
  for (int i = 0; i < kPixels; ++i)
    s.FillBox(i % kCanvasWidth, i / kCanvasWidth, i % kCanvasWidth, i / kCanvasWidth, colour(i));
  for (int i = 0; i < kPixels; ++i) {
    ASSERT_EQ(s.Pixel(i % kCanvasWidth, i / kCanvasWidth), colour(i)) << i;
  }
  EXPECT_EQ(s.Pixel(kPixels % kCanvasWidth, kPixels / kCanvasWidth), 0);
}

}  // namespace
}  // namespace qv
