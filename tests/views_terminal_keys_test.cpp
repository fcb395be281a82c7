// The terminal view's key decoding and colour choice, without a terminal.

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "views/terminal/terminal_codes.h"

// After gtest: curses.h defines macros (OK, ERR, TRUE) that must not reach gtest's headers.
#include <curses.h>

namespace qv::terminal {
namespace {

// Codes that ncurses would have handed out for the modified keys of one terminal.
const ExtendedKeys kExtended{600, 601, 602, 603, 604, 605};

struct CharCase {
  char32_t input;
  Key expected;
};

TEST(TerminalKeys, CharactersBecomeConsoleKeys) {
  const CharCase cases[] = {
      {U'a', CharKey('a')},
      {U'Z', CharKey('Z')},
      {U'7', CharKey('7')},
      {U' ', CharKey(' ')},
      {U'~', CharKey('~')},
      // Non-ASCII characters by their code-page-437 code.
      {U'\u00B0', CharKey(248)},  // degree sign
      {U'\u00E9', CharKey(130)},  // e acute
      {U'\u00DF', CharKey(225)},  // sharp s
      {U'\u00BD', CharKey(171)},  // one half
      {U'\u2588', CharKey(219)},  // full block
      {U'\u20AC', Key::Refused},  // the euro sign has no code-page-437 code
      {U'\u4E2D', Key::Refused},
      // What the terminal sends for the editing keys it has no escape sequence for.
      {13, Key::Enter},
      {127, Key::Backspace},
      {8, Key::Backspace},
      {9, Key::Tab},
      {27, Key::Esc},
      // Ctrl+letter reaches the editor as its control code; Ctrl+C too (raw mode), so the
      // editor can move its cursor to the end before the break.
      {1, CharKey(1)},
      {3, CharKey(3)},
      {10, CharKey(10)},
      {20, CharKey(20)},
      {26, CharKey(26)},
      {28, CharKey(28)},
      {29, CharKey(29)},
      // Ctrl+Space / Ctrl+@ is a key without a character on the PC.
      {0, Key::Refused},
  };
  for (const CharCase& c : cases) {
    EXPECT_EQ(KeyForCharacter(c.input), c.expected) << "U+" << std::hex << int(c.input);
  }
}

struct CodeCase {
  int code;
  std::optional<Key> expected;
};

TEST(TerminalKeys, KeyCodesBecomeConsoleKeys) {
  const CodeCase cases[] = {
      {KEY_UP, Key::Up},
      {KEY_DOWN, Key::Down},
      {KEY_LEFT, Key::Left},
      {KEY_RIGHT, Key::Right},
      {KEY_HOME, Key::Home},
      {KEY_END, Key::End},
      {KEY_PPAGE, Key::PgUp},
      {KEY_NPAGE, Key::PgDn},
      {KEY_IC, Key::Ins},
      {KEY_DC, Key::Del},
      {KEY_BACKSPACE, Key::Backspace},
      {KEY_ENTER, Key::Enter},
      {KEY_BTAB, Key::ShiftTab},
      // The keypad's corners without Num Lock.
      {KEY_A1, Key::Home},
      {KEY_C1, Key::End},
      {KEY_A3, Key::PgUp},
      {KEY_C3, Key::PgDn},
      // Shift does not change the grey editing keys.
      {KEY_SLEFT, Key::Left},
      {KEY_SRIGHT, Key::Right},
      {KEY_SHOME, Key::Home},
      {KEY_SEND, Key::End},
      {KEY_SDC, Key::Del},
      {KEY_F(1), FunctionKey(1)},
      {KEY_F(5), FunctionKey(5)},
      {KEY_F(12), FunctionKey(12)},
      // Shifted function keys arrive as F13 and up: refused like on the PC.
      {KEY_F(13), Key::Refused},
      {KEY_F(24), Key::Refused},
      // The modified keys the terminal declared.
      {600, Key::CtrlLeft},
      {601, Key::CtrlRight},
      {602, Key::CtrlHome},
      {603, Key::CtrlEnd},
      {604, Key::CtrlPgUp},
      {605, Key::CtrlPgDn},
      // Any other code, such as an undeclared modified key, is refused.
      {606, Key::Refused},
      {KEY_PRINT, Key::Refused},
      // No key press at all.
      {KEY_RESIZE, std::nullopt},
      {KEY_MOUSE, std::nullopt},
      {KEY_B2, std::nullopt},  // the keypad's centre without Num Lock
  };
  for (const CodeCase& c : cases) {
    EXPECT_EQ(KeyForCode(c.code, kExtended), c.expected) << "code " << c.code;
  }
}

TEST(TerminalKeys, UndeclaredModifiedKeysAreNotMatchedByZero) {
  // A terminal without kLFT5 and friends: the zero codes must not swallow anything.
  const ExtendedKeys none{};
  EXPECT_EQ(KeyForCode(KEY_LEFT, none), Key::Left);
  EXPECT_EQ(KeyForCode(600, none), Key::Refused);
}

Input Ch(int c) {
  return {false, c};
}
Input Code(int c) {
  return {true, c};
}

struct BatchCase {
  const char* what;
  std::vector<Input> batch;
  std::vector<Key> expected;
};

TEST(TerminalKeys, BatchesSplitAltFromEsc) {
  const BatchCase cases[] = {
      {"lone Esc", {Ch(27)}, {Key::Esc}},
      {"Esc after typing", {Ch('1'), Ch('2'), Ch(27)}, {CharKey('1'), CharKey('2'), Key::Esc}},
      {"Alt+letter", {Ch(27), Ch('x')}, {AltKey('X')}},
      {"Alt+capital", {Ch(27), Ch('Q')}, {AltKey('Q')}},
      {"Alt+digit", {Ch(27), Ch('5')}, {AltKey('5')}},
      {"Alt+punctuation", {Ch(27), Ch(',')}, {Key::Refused}},
      // Ctrl+Alt+letter arrives as ESC and the control code; as on the PC, Alt comes first.
      {"Ctrl+Alt+letter", {Ch(27), Ch(1)}, {AltKey('A')}},
      {"Alt+Enter", {Ch(27), Ch(13)}, {Key::Refused}},
      {"Alt+Backspace", {Ch(27), Ch(127)}, {Key::Refused}},
      {"Alt+Esc", {Ch(27), Ch(27)}, {Key::Refused}},
      {"Alt+pad 5", {Ch(27), Code(KEY_B2)}, {}},
      {"Alt+Left", {Ch(27), Code(KEY_LEFT)}, {Key::Refused}},
      {"Alt with a non-key code", {Ch(27), Code(KEY_RESIZE)}, {}},
      {"unknown CSI sequence is one key",
       {Ch(27), Ch('['), Ch('1'), Ch(';'), Ch('3'), Ch('D'), Ch('a')},
       {Key::Refused, CharKey('a')}},
      {"unknown SS3 sequence is one key",
       {Ch(27), Ch('O'), Ch('P'), Ch('b')},
       {Key::Refused, CharKey('b')}},
      {"cut-off CSI sequence", {Ch(27), Ch('['), Ch('2')}, {Key::Refused}},
      {"typing with Enter", {Ch('4'), Ch(13)}, {CharKey('4'), Key::Enter}},
      {"key codes in between",
       {Ch('a'), Code(KEY_LEFT), Code(KEY_RESIZE), Ch('b')},
       {CharKey('a'), Key::Left, CharKey('b')}},
      {"Ctrl+Left declared", {Code(600)}, {Key::CtrlLeft}},
      {"empty", {}, {}},
  };
  for (const BatchCase& c : cases) {
    EXPECT_EQ(DecodeKeys(c.batch, kExtended), c.expected) << c.what;
  }
}

TEST(TerminalColours, AnsiColourOfEachPaletteIndex) {
  // The palette in VGA order (blue, green, cyan, red, magenta, brown, grey; bright half) and
  // the ANSI numbers of the same colours (red = 1, green = 2, blue = 4; bright = +8).
  const int expected[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
  for (int i = 0; i < 16; ++i) {
    EXPECT_EQ(AnsiColour(static_cast<std::uint8_t>(i)), expected[i]) << "index " << i;
  }
}

TEST(TerminalColours, DirectColourIsThePaletteExactly) {
  const struct {
    std::uint8_t index;
    int rgb;
  } cases[] = {
      {0, 0x000000}, {1, 0x0000AA}, {3, 0x00AAAA},  {6, 0xAA5500},
      {8, 0x555555}, {9, 0x5555FF}, {14, 0xFFFF55}, {15, 0xFFFFFF},
  };
  for (const auto& c : cases) EXPECT_EQ(DirectColour(c.index), c.rgb) << int(c.index);
}

TEST(TerminalColours, ModeFollowsWhatTheTerminalOffers) {
  const struct {
    bool hasColours;
    int colours;
    bool direct;
    ColourMode expected;
  } cases[] = {
      {false, 0, false, ColourMode::None},          {false, 256, true, ColourMode::None},
      {true, 2, false, ColourMode::None},           {true, 8, false, ColourMode::Ansi8},
      {true, 16, false, ColourMode::Ansi16},        {true, 256, false, ColourMode::Ansi16},
      {true, 256, true, ColourMode::Ansi16},  // RGB flag without a 24-bit colour range
      {true, 0x1000000, false, ColourMode::Ansi16}, {true, 0x1000000, true, ColourMode::Direct},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ChooseColourMode(c.hasColours, c.colours, c.direct), c.expected)
        << c.hasColours << " " << c.colours << " " << c.direct;
  }
}

TEST(TerminalCells, InverseCellsSwapTheirColours) {
  CellReading plain;
  plain.character = U'A';
  plain.isText = true;
  plain.foreground = 15;
  plain.background = 0;
  EXPECT_EQ(CellFor(plain), (Cell{U'A', 15, 0}));

  CellReading inverse = plain;
  inverse.inverse = true;
  EXPECT_EQ(CellFor(inverse), (Cell{U'A', 0, 15}));

  CellReading bar;
  bar.character = U'\u2584';
  bar.foreground = 3;
  EXPECT_EQ(CellFor(bar), (Cell{U'\u2584', 3, 0}));
}

TEST(TerminalCells, AsciiFallbackKeepsAsciiAndMarksTheRest) {
  EXPECT_EQ(AsciiFallback(U'A'), U'A');
  EXPECT_EQ(AsciiFallback(U' '), U' ');
  EXPECT_EQ(AsciiFallback(U'\u2580'), U'#');  // upper half block
  EXPECT_EQ(AsciiFallback(U'\u2588'), U'#');
  EXPECT_EQ(AsciiFallback(U'\u259F'), U'#');  // last quadrant block
  EXPECT_EQ(AsciiFallback(U'\u00B0'), U'?');
}

TEST(TerminalCells, TooSmallMessageNamesBothSizesAndThatKeysWait) {
  const std::string m = TooSmallMessage(70, 24);
  EXPECT_NE(m.find("80 x 24"), std::string::npos) << m;
  EXPECT_NE(m.find("70 x 24"), std::string::npos) << m;
  EXPECT_NE(m.find("keys wait"), std::string::npos) << m;
  EXPECT_LE(TooSmallMessage(9999, 9999).size(), 60u) << "fits a 60-column terminal";
}

TEST(TerminalGridView, HoldsTheCursorRowAndAsMuchAboveAsFits) {
  struct Case {
    int lines;
    int cursorRow;
    VisibleRows view;
    const char* mark;  // "" when nothing is hidden
  };
  const Case cases[] = {
      // 30 lines or more: everything, centred.
      {30, 28, {1, 30, 0, -1}, ""},
      {41, 1, {1, 30, 5, -1}, ""},
      // The cursor low: the rows up to it, the mark above them.
      {24, 28, {6, 23, 1, 0}, "-- rows 1-5 above, rows 29-30 below hidden: 30 lines show all --"},
      {24, 30, {8, 23, 1, 0}, "-- rows 1-7 above hidden: 30 lines show all --"},
      {29, 29, {2, 28, 1, 0}, "-- row 1 above, row 30 below hidden: 30 lines show all --"},
      // The cursor high: the grid from its first row, the mark below.
      {24, 13, {1, 23, 0, 23}, "-- rows 24-30 below hidden: 30 lines show all --"},
      {24, 23, {1, 23, 0, 23}, "-- rows 24-30 below hidden: 30 lines show all --"},
      {24, 24, {2, 23, 1, 0}, "-- row 1 above, rows 25-30 below hidden: 30 lines show all --"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.lines << " lines, cursor row " << c.cursorRow);
    const VisibleRows view = RowsShown(c.lines, c.cursorRow);
    EXPECT_EQ(view.first, c.view.first);
    EXPECT_EQ(view.count, c.view.count);
    EXPECT_EQ(view.firstLine, c.view.firstLine);
    EXPECT_EQ(view.markLine, c.view.markLine);
    EXPECT_GE(view.Line(c.cursorRow), 0) << "the cursor row is in view";
    EXPECT_EQ(view.markLine < 0 ? "" : HiddenRowsMark(view), c.mark);
  }
}

TEST(TerminalCapabilities, OnlyNumberParametersInAFormKnownToTheCheckPass) {
  struct Case {
    const char* capability;
    int count;
    bool fits;
  };
  const Case cases[] = {
      {"\x1b[%p1%d q", 1, true},
      {"\x1b[2 q", 0, true},
      {"100%%", 0, true},
      {"%p1%{10}%+%:-3.2d%p1%'a'%=%t%c%;", 1, true},
      {"%p1%Pa%ga%#x% o", 1, true},
      {"%i%p1%d;%p2%d", 2, true},
      // Strings, in every spelling of the conversion.
      {"\x1b[%p1%s q", 1, false},
      {"%p1%10s", 1, false},
      {"%p1%:-10.3s", 1, false},
      {"%p1%l%d", 1, false},
      // Parameters that are not given.
      {"%p2%d", 1, false},
      {"%p1%d", 0, false},
      {"%p0%d", 1, false},
      // Not understood: cut off, or unknown.
      {"\x1b[%", 1, false},
      {"%p", 1, false},
      {"%{12", 0, false},
      {"%'a", 0, false},
      {"%5", 0, false},
      {"%z", 0, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TakesNumbersOnly(c.capability, c.count), c.fits) << c.capability << " " << c.count;
  }
}

}  // namespace
}  // namespace qv::terminal
