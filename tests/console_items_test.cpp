// Items of a result line through the console: a number item is its printed form and the blank
// after it, and the fit rule counts both.

#include <gtest/gtest.h>

#include <string>

#include "console/console.h"
#include "fake_view.h"
#include "screen_rows.h"

namespace qv {
namespace {

using test::FakeView;
using test::RowFrom;

struct NumberItemCase {
  int column;    // where the cursor stands on row 10
  double value;  // printed form plus its blank: the item's length
  int firstRow, firstColumn;
  int endRow, endColumn;
};

TEST(NumberItem, FitRuleCountsTheSignAndTheTrailingBlank) {
  const NumberItemCase cases[] = {
      {70, 123456789, 10, 70, 10, 81},  // " 123456789 " is 11 bytes: exactly the 11 left
      {71, 123456789, 11, 1, 11, 12},   // 10 left: the whole item moves
      {71, -12345678, 10, 71, 10, 81},  // "-12345678 " is 10 bytes
      {72, -12345678, 11, 1, 11, 11},
      {75, -12345678, 11, 1, 11, 11},
      {1, 123456789, 10, 1, 10, 12},
      {80, 0, 11, 1, 11, 4},  // " 0 " does not fit in the last column
  };
  for (const NumberItemCase& c : cases) {
    FakeView device;
    Console console(device);
    console.SetGraphicsMode();
    console.PlaceCursor(10, c.column);
    console.PrintNumber(c.value, NumberForm::DoubleForm);
    const Screen& s = console.screen();
    EXPECT_EQ(s.Row(), c.endRow) << c.column << " " << c.value;
    EXPECT_EQ(s.Column(), c.endColumn) << c.column << " " << c.value;
    const std::string digits = std::to_string(static_cast<long long>(c.value));
    const std::string printed = (c.value < 0 ? "" : " ") + digits;
    EXPECT_EQ(RowFrom(s, c.firstRow, c.firstColumn), printed) << c.column << " " << c.value;
    if (c.firstRow == 11) {
      EXPECT_EQ(test::Row(s, 10), "") << c.column << " " << c.value;
    }
  }
}

TEST(NumberItem, ItemsOfOneLineFollowEachOtherDirectly) {
  FakeView device;
  Console console(device);
  console.SetGraphicsMode();
  console.PlaceCursor(15, 10);
  console.BeginStep();
  console.PrintItem("There are");
  console.PrintNumber(25.5, NumberForm::DoubleForm);
  console.PrintItem("centimeters in");
  console.PrintNumber(-10, NumberForm::SingleForm);
  console.PrintItem("inches.");
  EXPECT_EQ(RowFrom(console.screen(), 15, 10), "There are 25.5 centimeters in-10 inches.");
}

}  // namespace
}  // namespace qv
