// The bell: the bell character printed anywhere and a key the line editor refuses both reach
// the display's bell, and nothing else does.

#include <gtest/gtest.h>

#include "console/console.h"
#include "fake_view.h"

namespace qv {
namespace {

TEST(Bell, PrintedBellCharactersAndRefusedKeysRingTheDisplaysBell) {
  test::FakeView device;
  Console console(device);
  console.SetGraphicsMode();
  console.PlaceCursor(3, 1);
  console.PrintText("a\ab");
  console.PrintLine("\a");
  EXPECT_EQ(device.bells, 2);
  device.Press(Key::Up).Type("x\n");  // Up is refused: one more
  console.PlaceCursor(5, 1);
  EXPECT_EQ(console.LineInput("", PromptForm::Plain, FieldKind::Text).text, "x");
  EXPECT_EQ(device.bells, 3);
}

}  // namespace
}  // namespace qv
