// The title screen, the main menu with its answers, the closing screen, and the frames' pixels.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "console/console.h"
#include "screen_rows.h"
#include "shell/shell.h"
#include "test_run.h"

namespace qv {
namespace {

using test::TestRun;
using test::TextRow;

// Where a row's text starts (1-based column), or 0 for an empty row.
int StartColumn(const std::string& row) {
  std::size_t p = row.find_first_not_of(' ');
  return p == std::string::npos ? 0 : static_cast<int>(p) + 1;
}

TEST(TitleScreen, TitleBlockAndPausePrompt) {
  TestRun run("");  // the keys run out at the pause
  const Screen& s = run.console.screen();
  EXPECT_EQ(run.outcome.status, 3);
  EXPECT_EQ(TextRow(s, 6, 28), "Quadrivox");
  EXPECT_EQ(TextRow(s, 7, 35), "Version 1.02");
  EXPECT_EQ(TextRow(s, 8, 35), "VGA Version");
  EXPECT_EQ(TextRow(s, 28, 25), "Press the enter key to continue...");
  EXPECT_EQ(run.device.restores, 1);  // the display is given back on this way out too
}

// The pixels a frame must leave, described independently of its drawing operations: four
// cyan bars with white outer-top, outer-left, inner-bottom and inner-right edges, and bands.
struct FrameShape {
  int bottom;                 // y of the outer bottom edge
  std::vector<int> bandTops;  // top row (white) of each 11-row band
};

std::uint8_t Expected(const FrameShape& f, int x, int y) {
  const int left = 50, right = 590, top = 50, bottom = f.bottom;
  if (x < left || x > right || y < top || y > bottom) return 0;
  auto inBars = x <= left + 10 || x >= right - 10 || y <= top + 10 || y >= bottom - 10;
  bool white = (y == top) || (x == left) || (y == bottom - 10 && x >= 60 && x <= 580) ||
               (x == 580 && y >= 60 && y <= bottom - 10);
  for (int band : f.bandTops) {
    if (x >= 60 && x <= 580 && y >= band && y <= band + 10) {
      return y == band ? 15 : 3;  // a band turns the inner right line cyan, except its top row
    }
  }
  if (white) return 15;
  return inBars ? 3 : 0;
}

// Compares every pixel outside the given text rows, which are checked as text.
void ExpectFrame(const Screen& s, const FrameShape& f, std::vector<int> textRows) {
  int wrong = 0;
  for (int y = 0; y < kCanvasHeight; ++y) {
    if (std::find(textRows.begin(), textRows.end(), y / kCellHeight + 1) != textRows.end()) {
      continue;
    }
    for (int x = 0; x < kCanvasWidth; ++x) {
      if (s.Pixel(x, y) != Expected(f, x, y) && ++wrong <= 5) {
        ADD_FAILURE() << "pixel " << x << "," << y << " is " << int(s.Pixel(x, y));
      }
    }
  }
  EXPECT_EQ(wrong, 0);
}

TEST(TitleScreen, FramePixels) {
  TestRun run("");
  ExpectFrame(run.console.screen(), {250, {160}}, {6, 7, 8, 28});
}

TEST(MainMenu, RowsColumnsAndStandardFrame) {
  TestRun run("\n");
  const Screen& s = run.console.screen();
  EXPECT_EQ(TextRow(s, 5, 28), "Quadrivox");
  EXPECT_EQ(TextRow(s, 6, 35), "Version 1.02");
  EXPECT_EQ(TextRow(s, 13, 10), "Please select your option now...");
  EXPECT_EQ(TextRow(s, 15, 10), "1. Calculate the area or volume of a geometric figure.");
  EXPECT_EQ(TextRow(s, 16, 10), "2. Make a miscellaneous geometric calculation.");
  EXPECT_EQ(TextRow(s, 17, 10), "3. Do simple math computations.");
  EXPECT_EQ(TextRow(s, 18, 10), "4. Do miscellaneous conVersions.");
  EXPECT_EQ(StartColumn(TextRow(s, 19)), 0);
  EXPECT_EQ(StartColumn(TextRow(s, 20)), 0);
  EXPECT_EQ(TextRow(s, 21, 10), "Any other key to exit.");
  EXPECT_EQ(TextRow(s, 26, 10), "Enter your choice now?");
  ExpectFrame(s, {430, {170, 385}}, {5, 6, 13, 15, 16, 17, 18, 21, 26});
}

TEST(MainMenu, AnswersOtherThanTheGroupKeysLeadToTheClosingScreen) {
  for (const char* answer : {"", "5", "0", "01", "1.0", "a", " 1 2"}) {
    TestRun run(std::string("\n") + answer + "\n");
    const Screen& s = run.console.screen();
    EXPECT_EQ(TextRow(s, 13, 10), "  Thank you for using this program.") << answer;
    EXPECT_EQ(TextRow(s, 28, 24), "Press the enter key to exit...") << answer;
    EXPECT_EQ(run.outcome.status, 3) << answer;  // waiting at the closing pause
  }
}

TEST(ClosingScreen, PauseEndsTheProgramWithStatusZero) {
  TestRun run("\n\n42\n");
  EXPECT_EQ(run.outcome.status, 0);
  EXPECT_TRUE(run.outcome.report.empty());
  EXPECT_EQ(run.device.restores, 1);
  EXPECT_FALSE(run.console.screen().InGraphicsMode());
  // The closing frame has no lower band: x 60-580, y 385-395 stays black.
  const Screen& s = run.console.screen();
  for (int y = 385; y <= 395; ++y) {
    for (int x = 61; x < 580; ++x) ASSERT_EQ(s.Pixel(x, y), 0) << x << "," << y;
  }
  EXPECT_EQ(s.Pixel(60, 170), 15);
  EXPECT_EQ(s.Pixel(60, 175), 3);
}

TEST(ClosingScreen, FramePixels) {
  TestRun run("\n\n");  // waiting at the closing pause
  ExpectFrame(run.console.screen(), {430, {170}}, {5, 6, 13, 28});
}

// A group screen that records gPi and goes back to the main menu, then to the end.
struct Probe final : ShellScreen {
  mutable std::vector<float> seen;
  Probe() : ShellScreen(0x90) {}
  const ShellScreen* Run(Session& session) const override {
    seen.push_back(session.gPi);
    // Something for the next screen to draw over: it starts from a cleared screen.
    session.console.PlaceCursor(3, 1);
    session.console.PrintText("left over");
    return &MainMenu();
  }
};

TEST(MainMenu, GroupKeysOpenTheirGroupsAndPiIsSetEachTime) {
  Probe area, misc, math, conv;
  CalculatorGroups groups{&area, &misc, &math, &conv};
  TestRun run("\n1\n2\n3\n4\n4\n\n\n", groups);
  EXPECT_EQ(run.outcome.status, 0);
  EXPECT_EQ(area.seen.size(), 1u);
  EXPECT_EQ(misc.seen.size(), 1u);
  EXPECT_EQ(math.seen.size(), 1u);
  ASSERT_EQ(conv.seen.size(), 2u);
  EXPECT_EQ(static_cast<double>(conv.seen[1]), 3.1415927410125732421875);
  // The title block is never shown again: the last screen is the closing screen.
  EXPECT_EQ(TextRow(run.console.screen(), 13, 10), "  Thank you for using this program.");
  EXPECT_EQ(TextRow(run.console.screen(), 3), "");
}

TEST(MainMenu, IsDrawnAfreshOverWhateverTheGroupScreenLeft) {
  Probe area;
  CalculatorGroups groups{&area, nullptr, nullptr, nullptr};
  TestRun fresh("\n");
  TestRun again("\n1\n", groups);  // the title, group 1, the main menu again
  ASSERT_EQ(area.seen.size(), 1u);
  EXPECT_EQ(test::Rows(again.console.screen()), test::Rows(fresh.console.screen()));
  EXPECT_TRUE(std::equal(fresh.console.screen().Pixels(),
                         fresh.console.screen().Pixels() + kCanvasWidth * kCanvasHeight,
                         again.console.screen().Pixels()));
}

// The pauses read a Single: an entry that is no number, or too large for a Single though it
// would fit a Double, is answered by the line input and the pause goes on.
TEST(PauseValue, PausesReadASingleAndEndOnlyOnAnAcceptedEntry) {
  struct Case {
    const char* keys;
    bool ended;  // the pause was left
  };
  const Case title[] = {{"\n", true},      {"42\n", true},   {"-1E38\n", true},
                        {"1E39\n", false}, {"abc\n", false}, {"1,2\n", false}};
  for (const Case& c : title) {
    TestRun run(c.keys);
    const bool atMainMenu =
        TextRow(run.console.screen(), 13, 10) == "Please select your option now...";
    EXPECT_EQ(atMainMenu, c.ended) << c.keys;
    EXPECT_EQ(run.outcome.status, 3) << c.keys;
  }
  for (const Case& c : title) {
    TestRun run(std::string("\n\n") + c.keys);  // at the closing pause
    EXPECT_EQ(run.outcome.status, c.ended ? 0 : 3) << c.keys;
  }
}

TEST(PauseValue, NumberTypedAtThePauseChangesNothing) {
  TestRun plain("\n");
  TestRun typed("42\n");
  EXPECT_EQ(test::Rows(plain.console.screen()), test::Rows(typed.console.screen()));
}

}  // namespace
}  // namespace qv
