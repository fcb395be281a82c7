#pragma once
// The terminal view's parts that need no terminal: how ncurses' input becomes PC key presses, how
// palette indices become terminal colours, and what a cell is drawn as. The view itself is
// made by MakeTerminalView (views.h).

#include <array>
#include <cstdint>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/input/keyboard.h"
#include "console/screen/screen_text.h"

namespace qv::terminal {

// One item read with wget_wch: a wide character, or a KEY_ code (isKeyCode).
struct Input {
  bool isKeyCode = false;
  int value = 0;
};

// The terminfo extended names of modified keys that ncurses decodes once asked to
// (use_extended_names), each with the grey key it is pressed with Ctrl.
struct ExtendedKeyName {
  const char* name;
  Key grey;
};
inline constexpr ExtendedKeyName kExtendedKeyNames[] = {
    {"kLFT5", Key::Left}, {"kRIT5", Key::Right}, {"kHOM5", Key::Home},
    {"kEND5", Key::End},  {"kPRV5", Key::PgUp},  {"kNXT5", Key::PgDn},
};

// Codes ncurses assigns at run time to those names, in their order; 0 where the terminal does
// not define the key.
struct ExtendedKeys {
  std::array<int, std::size(kExtendedKeyNames)> codes{};
};

// Turns a batch of inputs, read together without waiting, into console keys. Each input is
// first the PC key press it stands for, which the PC keyboard's rules (PressPcKey) then turn
// into a key, as in every view. ncurses has already waited the escape delay after a lone ESC,
// so an ESC followed in the same batch by a character or a key is Alt with it; an escape
// sequence ncurses did not know is one key without a meaning here (refused); an ESC at the end
// of the batch is the Esc key. Mouse and resize codes give nothing (the caller handles
// resizing).
std::vector<Key> DecodeKeys(const std::vector<Input>& batch, const ExtendedKeys& extended);

// The key for one KEY_ code, or nothing for codes that are no key press.
std::optional<Key> KeyForCode(int code, const ExtendedKeys& extended);

// The key for one character typed on its own: a control character as the key press a terminal
// sends it for (Ctrl+letter, Enter, Tab, Backspace, Esc), any other by its code-page-437 code.
Key KeyForCharacter(char32_t c);

// How colours reach the terminal.
enum class ColourMode {
  None,    // no colours: attributes only
  Ansi8,   // eight colours; the bright half as bold
  Ansi16,  // the sixteen ANSI colours
  Direct,  // 24-bit colour numbers (terminfo RGB, ncurses direct colour): the exact palette
};

// Whether colours may be used, given the value of NO_COLOR (null when it is not set): set and
// not empty, it asks for none.
bool ColoursWanted(const char* noColour);

// `colours` is COLORS, `directColour` whether terminfo declares the RGB capability.
ColourMode ChooseColourMode(bool hasColours, int colours, bool directColour);

// The ANSI colour number (0-15) nearest in meaning to a palette index: the VGA order is
// blue-green-red, the ANSI order red-green-blue.
int AnsiColour(std::uint8_t paletteIndex);

// The direct colour number 0xRRGGBB of a palette index.
int DirectColour(std::uint8_t paletteIndex);

// What one cell is drawn as: a character in a foreground on a background colour (palette
// indices), inverse cells already swapped.
struct Cell {
  char32_t character = U' ';
  std::uint8_t foreground = kTextColour;
  std::uint8_t background = kBackgroundColour;
  bool operator==(const Cell&) const = default;
};
Cell CellFor(const CellReading& reading);

// For a terminal that cannot show Unicode: block elements become '#', other characters outside
// ASCII '?'.
char32_t AsciiFallback(char32_t c);

// Whether the terminfo string `capability` uses no other parameters than the first `count`,
// each as a number, in a form this check fully understands. A terminal entry is input: a
// parameter used as a string makes tiparm read a number as a pointer.
bool TakesNumbersOnly(std::string_view capability, int count);

// The smallest terminal the view works in: below 30 lines it shows part of the grid.
inline constexpr int kLeastColumns = 80;
inline constexpr int kLeastLines = 24;

// Which rows of the 30-row grid a terminal of `lines` lines (at least kLeastLines) shows, and
// where. With 30 or more, all of them, centred. With fewer, as many as fit beside a one-line
// mark of the hidden rows: the text cursor's row and as much above it as fits, so that what
// the program has just written is in view. Rows count from 1, terminal lines from 0.
struct VisibleRows {
  int first = 1;      // the first grid row shown
  int count = 30;     // how many rows follow it
  int firstLine = 0;  // the terminal line of the first row shown
  int markLine = -1;  // the terminal line of the mark; -1 when nothing is hidden
  int Line(int row) const {
    return row >= first && row < first + count ? firstLine + row - first : -1;
  }
  bool operator==(const VisibleRows&) const = default;
};
VisibleRows RowsShown(int lines, int cursorRow);

// The text of the mark: which rows are hidden, above and below.
std::string HiddenRowsMark(const VisibleRows& view);

// The line shown while the terminal is smaller than kLeastColumns x kLeastLines.
std::string TooSmallMessage(int columns, int rows);

}  // namespace qv::terminal
