// The screen read as text: a row's characters without the frame, and the screen as it is
// pasted (Copy text).

#include <gtest/gtest.h>

#include <string>

#include "console/screen/reading.h"
#include "console/screen/screen.h"
#include "console/screen/screen_text.h"

namespace qv {
namespace {

struct ReadingScreen : ::testing::Test {
  Screen s;
  ReadingScreen() { s.SetGraphicsMode(); }

  void Print(int row, int column, const std::string& bytes) {
    s.PlaceCursor(row, column);
    s.PrintText(bytes);
  }
  // A frame as the screens draw it: bars across rows 4 and 11, a side bar in columns 7-8.
  void DrawFrame() {
    s.FillBox(48, 48, 591, 63, 3);
    s.FillBox(48, 160, 591, 175, 3);
    s.FillBox(48, 48, 63, 479, 3);
    s.DrawLine(60, 48, 60, 479, 15);
  }
};

TEST_F(ReadingScreen, ARowIsItsTextCellsWithTheFrameAsBlanks) {
  DrawFrame();
  Print(5, 10, "Quadrivox  ");
  Print(5, 40, "45\xF8 x\xFD");
  EXPECT_EQ(RowText(s, 5), "         Quadrivox" + std::string(21, ' ') + "45\u00B0 x\u00B2");
  EXPECT_EQ(RowText(s, 4), "");   // a bar: no text at all
  EXPECT_EQ(RowText(s, 30), "");  // nothing drawn
  // A block character typed as text is text; the same shape as frame pixels is not.
  Print(6, 20, "\xDB");
  EXPECT_EQ(RowText(s, 6), std::string(19, ' ') + "\u2588");
}

// The editor's mark over a block typed as text leaves the cell unlit: the row has no lit pixel,
// yet it holds the block.
TEST_F(ReadingScreen, ABlockUnderTheCursorMarkIsReadThoughItsCellIsUnlit) {
  Print(7, 3, "\xDB");
  s.SetCursor(7, 3);
  s.ShowCursorMark(false);
  ASSERT_EQ(s.Pixel(2 * 8, 6 * 16), 0);
  EXPECT_EQ(RowText(s, 7), "  \u2588");
  EXPECT_EQ(ScreenText(s), std::string(6, '\n') + "  \u2588\n" + std::string(23, '\n'));
}

TEST_F(ReadingScreen, PlainTextDropsTheSharedMarginAndRunsOfEmptyRows) {
  DrawFrame();
  Print(5, 28, "Quadrivox");
  Print(6, 35, "Version 1.02");
  Print(13, 10, "Please select your option now...");
  Print(15, 10, "1. Calculate");
  Print(16, 10, "2. Make");
  Print(26, 10, "Enter your choice now? 4");
  EXPECT_EQ(PlainText(s),
            "                  Quadrivox\n"
            "                         Version 1.02\n"
            "\n"
            "Please select your option now...\n"
            "\n"
            "1. Calculate\n"
            "2. Make\n"
            "\n"
            "Enter your choice now? 4\n");
}

TEST_F(ReadingScreen, PlainTextOfAScreenWithoutTextIsEmpty) {
  EXPECT_EQ(PlainText(s), "");
  DrawFrame();
  EXPECT_EQ(PlainText(s), "");
  Print(30, 1, "x");
  EXPECT_EQ(PlainText(s), "x\n");
}

TEST(Cp437ToUtf8, EveryByteIsItsCharacter) {
  EXPECT_EQ(Cp437ToUtf8("1,5e3"), "1,5e3");
  EXPECT_EQ(Cp437ToUtf8("\xF8\x82\x01\xDB"), "\u00B0\u00E9\u263A\u2588");
  EXPECT_EQ(Cp437ToUtf8(std::string(1, '\0')), " ");  // code 0 is shown as a blank
}

}  // namespace
}  // namespace qv
