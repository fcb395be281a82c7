// The PC keyboard of the window (and of every view that reads keys and text apart), and the
// window's canvas placement, without SDL.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "input_pc_modifiers.h"
#include "scratch_dir.h"
#include "views/pc_keyboard.h"
#include "views/window/window_layout.h"

namespace qv::window {
namespace {

using K = PcKey::Kind;
using namespace qv::test;  // the modifier sets
using A = KeyAction::Kind;

KeyAction Push(Key k) {
  return {A::Push, k};
}
constexpr KeyAction kNothing{};
constexpr KeyAction kBreak{A::Break};
constexpr KeyAction kFullScreen{A::ToggleFullScreen};
constexpr KeyAction kScreenshot{A::Screenshot};
constexpr KeyAction kCopyText{A::CopyText};

struct DownCase {
  const char* what;
  PcKey key;
  PcModifiers mods;
  KeyAction expected;
};

// The PC keyboard's rules are PressPcKey's (tested with it); the window adds Alt+Enter, and
// hands everything else over.
TEST(PcKeyboard, KeyPresses) {
  const DownCase cases[] = {
      {"a", {K::Letter, 'a'}, kNone, kNothing},
      {"Ctrl+A", {K::Letter, 'a'}, kCtrl, Push(CharKey(1))},
      {"Ctrl+Alt+X", {K::Letter, 'x'}, kCtrlAlt, Push(AltKey('X'))},
      {"Ctrl+2", {K::Digit, 2}, kCtrl, Push(Key::Refused)},
      {"Ctrl+Shift+]", {K::RightBracket, 0}, kCtrlShift, Push(CharKey(29))},
      {"Ctrl+Left", GreyKey(Key::Left), kCtrl, Push(Key::CtrlLeft)},
      {"Shift+F1", {K::Function, 1}, kShift, Push(Key::Refused)},
      {"Ctrl+Pause", {K::Pause, 0}, kCtrl, kBreak},
      {"Ctrl+Cancel", {K::Cancel, 0}, kCtrl, kBreak},
      {"pad 4", {K::KeypadDigit, 4}, kNone, Push(Key::Left)},
      {"Num Lock pad 4", {K::KeypadDigit, 4}, kNumLock, kNothing},
      // Alt+Enter is the window's own key.
      {"Alt+Enter", {K::Enter, 0}, kAlt, kFullScreen},
      {"Alt+keypad Enter", {K::KeypadEnter, 0}, kAlt, kFullScreen},
      {"Ctrl+Alt+Enter", {K::Enter, 0}, kCtrlAlt, kFullScreen},
      // Alt with a number-pad digit composes a code (below): nothing yet.
      {"Alt+pad 4", {K::KeypadDigit, 4}, kAlt, kNothing},
      // Two of the refused Ctrl+function keys are the window's own: the program never sees
      // them (so they do not beep); with another modifier, or alone, they are refused as ever.
      {"Ctrl+F5", {K::Function, 5}, kCtrl, kScreenshot},
      {"Ctrl+F6", {K::Function, 6}, kCtrl, kCopyText},
      {"Ctrl+Shift+F5", {K::Function, 5}, kCtrlShift, Push(Key::Refused)},
      {"Ctrl+Alt+F6", {K::Function, 6}, kCtrlAlt, Push(Key::Refused)},
      {"F5", {K::Function, 5}, kNone, Push(FunctionKey(5))},
      {"Ctrl+F7", {K::Function, 7}, kCtrl, Push(Key::Refused)},
  };
  for (const DownCase& c : cases) {
    PcKeyboard keyboard;
    EXPECT_EQ(keyboard.KeyDown(c.key, c.mods), c.expected) << c.what;
  }
}

TEST(PcKeyboard, AutoRepeatOfTheWindowsOwnKeysActsOnce) {
  PcKeyboard keyboard;
  EXPECT_EQ(keyboard.KeyDown({K::Enter, 0}, kAlt, false), kFullScreen);
  EXPECT_EQ(keyboard.KeyDown({K::Enter, 0}, kAlt, true), kNothing);
  EXPECT_EQ(keyboard.KeyDown({K::Function, 5}, kCtrl, true), kNothing);
  EXPECT_EQ(keyboard.KeyDown({K::Function, 6}, kCtrl, true), kNothing);
  // Other keys repeat as on the PC.
  EXPECT_EQ(keyboard.KeyDown(GreyKey(Key::Left), kNone, true), Push(Key::Left));
}

struct ComposeCase {
  std::vector<int> digits;
  std::optional<Key> expected;
};

TEST(PcKeyboard, AltWithNumberPadComposesACodeDeliveredOnRelease) {
  const ComposeCase cases[] = {
      {{2, 4, 8}, CharKey(248)},  // degree sign
      {{6, 5}, CharKey('A')},    {{1}, CharKey(1)},        {{0, 0, 6, 5}, CharKey('A')},
      {{2, 5, 5}, CharKey(255)}, {{3, 0, 0}, CharKey(44)}, {{}, std::nullopt},
  };
  for (const ComposeCase& c : cases) {
    PcKeyboard keyboard;
    for (int d : c.digits) {
      EXPECT_EQ(keyboard.KeyDown({K::KeypadDigit, d}, kAlt), kNothing);
      // The digit's own text input is dropped while Alt is held.
      EXPECT_EQ(keyboard.Text(static_cast<char32_t>(U'0' + d), kAlt), std::nullopt);
    }
    EXPECT_EQ(keyboard.AltReleased(), c.expected) << c.digits.size() << " digits";
    // The value is spent: the next release gives nothing.
    EXPECT_EQ(keyboard.AltReleased(), std::nullopt);
  }
}

TEST(PcKeyboard, HeldDigitRepeatsAreNotExtraDigits) {
  PcKeyboard keyboard;
  keyboard.KeyDown({K::KeypadDigit, 6}, kAlt, false);
  keyboard.KeyDown({K::KeypadDigit, 6}, kAlt, true);
  keyboard.KeyDown({K::KeypadDigit, 5}, kAlt, false);
  EXPECT_EQ(keyboard.AltReleased(), CharKey('A'));
}

TEST(PcKeyboard, CompositionIsForgottenWhenFocusIsLost) {
  PcKeyboard keyboard;
  keyboard.KeyDown({K::KeypadDigit, 6}, kAlt);
  keyboard.Reset();
  EXPECT_EQ(keyboard.AltReleased(), std::nullopt);
}

TEST(PcKeyboard, TextWhileComposingIsDropped) {
  PcKeyboard keyboard;
  keyboard.KeyDown({K::KeypadDigit, 6}, kAlt);
  // Alt already released by the window system but its key-up not yet seen.
  EXPECT_EQ(keyboard.Text(U'6', kNone), std::nullopt);
  EXPECT_EQ(keyboard.AltReleased(), CharKey(6));
  EXPECT_EQ(keyboard.Text(U'6', kNone), CharKey('6'));
}

struct TextCase {
  char32_t c;
  PcModifiers mods;
  std::optional<Key> expected;
};

TEST(PcKeyboard, TextInputMapsToCodePage437) {
  const TextCase cases[] = {
      {U'a', kNone, CharKey('a')},
      {U'A', kShift, CharKey('A')},
      {U'?', kShift, CharKey('?')},
      {U' ', kNone, CharKey(' ')},
      {U'\u00B0', kNone, CharKey(248)},
      {U'\u00FC', kNone, CharKey(129)},  // u umlaut
      {U'\u00A3', kNone, CharKey(156)},  // pound sign
      {U'\u20AC', kNone, Key::Refused},  // no code-page-437 code: the editor beeps
      // Ctrl and Alt combinations were counted as key presses.
      {U'c', kCtrl, std::nullopt},
      {U'x', kAlt, std::nullopt},
      // Control characters never come from text input.
      {U'\r', kNone, std::nullopt},
      {U'\t', kNone, std::nullopt},
  };
  for (const TextCase& c : cases) {
    PcKeyboard keyboard;
    EXPECT_EQ(keyboard.Text(c.c, c.mods), c.expected) << "U+" << std::hex << int(c.c);
  }
}

struct RectCase {
  int width, height;
  Rect expected;
};

TEST(WindowLayout, CanvasRectKeepsWholeScalesAndTheAspect) {
  const RectCase cases[] = {
      {640, 480, {0, 0, 640, 480}},
      {1920, 1080, {320, 60, 1280, 960}},  // scale 2, centred
      {1000, 480, {180, 0, 640, 480}},
      {640, 700, {0, 110, 640, 480}},
      {1279, 959, {319, 239, 640, 480}},  // not yet room for scale 2
      {1280, 960, {0, 0, 1280, 960}},
      // Smaller than the canvas: the largest 4:3 rectangle.
      {320, 240, {0, 0, 320, 240}},
      {400, 480, {0, 90, 400, 300}},
      {640, 240, {160, 0, 320, 240}},
      {0, 0, {}},
      {-5, 100, {}},
  };
  for (const RectCase& c : cases) {
    EXPECT_EQ(CanvasRect(c.width, c.height), c.expected) << c.width << " x " << c.height;
  }
}

TEST(WindowLayout, ChooseScale) {
  const struct {
    int requested, width, height, expected;
  } cases[] = {
      {0, 800, 600, 1},
      {0, 1366, 728, 1},
      {0, 1920, 1040, 2},
      {0, 2560, 1400, 2},
      {0, 2560, 1440, 3},
      {0, 3840, 2100, 3},  // at most 3 by default
      {0, 600, 400, 1},    // never below 1
      {1, 3840, 2160, 1},
      {4, 3840, 2160, 4},
      {2, 1280, 960, 2},
      // A scale asked for that does not fit is lowered to the largest that does.
      {2, 800, 600, 1},
      {3, 1600, 1200, 2},
      {8, 3840, 2100, 4},
      {2, 600, 400, 1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ChooseScale(c.requested, c.width, c.height), c.expected)
        << c.requested << " " << c.width << "x" << c.height;
  }
}

// Screenshots go where the desktop keeps pictures, as its user-dirs file or XDG_PICTURES_DIR
// names it, and to the current directory when that names nothing that exists.
TEST(WindowScreenshots, GoToThePicturesDirectoryOrTheCurrentOne) {
  if (QV_TEST_WINDOWS) GTEST_SKIP() << "Windows keeps pictures in its known folder, not in XDG's";
  test::ScratchDir home;
  ASSERT_FALSE(home.path().empty());
  const std::string pictures = home.File("Bilder");
  const std::string config = home.File("config");
  ASSERT_TRUE(std::filesystem::create_directory(pictures));
  ASSERT_TRUE(std::filesystem::create_directory(home.File(".config")));
  ASSERT_TRUE(std::filesystem::create_directory(config));
  const auto write = [](const std::string& file, const std::string& text) {
    std::ofstream(file) << text;
  };
  write(config + "/user-dirs.dirs",
        "# written by the desktop\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
        "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n");
  write(home.File(".config/user-dirs.dirs"), "XDG_PICTURES_DIR=\"" + pictures + "\"\n");
  const std::string h = home.path();
  const std::string missing = home.File("nowhere");
  const struct {
    const char* what;
    const char* picturesDir;
    const char* configHome;
    const char* home;
    std::string expected;
  } cases[] = {
      {"$HOME in the file of XDG_CONFIG_HOME", nullptr, config.c_str(), h.c_str(), pictures},
      {"an absolute path in ~/.config", nullptr, nullptr, h.c_str(), pictures},
      {"an empty XDG_CONFIG_HOME counts as unset", "", "", h.c_str(), pictures},
      {"XDG_PICTURES_DIR first", h.c_str(), config.c_str(), h.c_str(), h},
      {"a directory that does not exist", missing.c_str(), nullptr, h.c_str(), "."},
      {"no user-dirs file", nullptr, missing.c_str(), missing.c_str(), "."},
      {"$HOME without HOME", nullptr, config.c_str(), nullptr, "."},
      {"nothing at all", nullptr, nullptr, nullptr, "."},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PicturesDirectory(c.picturesDir, c.configHome, c.home), c.expected) << c.what;
  }
}

}  // namespace
}  // namespace qv::window
