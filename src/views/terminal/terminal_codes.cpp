// The terminal view's parts that need no terminal: keys from ncurses' input, terminal colours
// from palette indices, what a cell is drawn as (declared in terminal.h).

#include "views/terminal/terminal_codes.h"

#include <algorithm>
#include <string>
#include <utility>

#include "console/screen/font.h"

// For the KEY_ codes only; term.h, with its capability macros, is not needed here.
#include <curses.h>

namespace qv {
namespace terminal {

namespace {

constexpr int kEsc = 27;

bool IsCsiParameterOrIntermediate(int c) {
  return c >= 0x20 && c <= 0x3f;
}
bool IsCsiFinal(int c) {
  return c >= 0x40 && c <= 0x7e;
}

// ncurses' codes of the keys with a meaning here. Shift does not change the grey editing keys;
// the number pad's corners (A1, A3, C1, C3) count as the keys they stand for.
constexpr std::pair<int, Key> kKeyCodes[] = {
    {KEY_UP, Key::Up},
    {KEY_SR, Key::Up},
    {KEY_DOWN, Key::Down},
    {KEY_SF, Key::Down},
    {KEY_LEFT, Key::Left},
    {KEY_SLEFT, Key::Left},
    {KEY_RIGHT, Key::Right},
    {KEY_SRIGHT, Key::Right},
    {KEY_HOME, Key::Home},
    {KEY_SHOME, Key::Home},
    {KEY_A1, Key::Home},
    {KEY_END, Key::End},
    {KEY_SEND, Key::End},
    {KEY_C1, Key::End},
    {KEY_PPAGE, Key::PgUp},
    {KEY_SPREVIOUS, Key::PgUp},
    {KEY_A3, Key::PgUp},
    {KEY_NPAGE, Key::PgDn},
    {KEY_SNEXT, Key::PgDn},
    {KEY_C3, Key::PgDn},
    {KEY_IC, Key::Ins},
    {KEY_SIC, Key::Ins},
    {KEY_DC, Key::Del},
    {KEY_SDC, Key::Del},
    {KEY_BACKSPACE, Key::Backspace},
    {KEY_ENTER, Key::Enter},
    {KEY_BTAB, Key::ShiftTab},
};

}  // namespace

Key KeyForCharacter(char32_t c) {
  switch (c) {
    case 13:
      return Key::Enter;
    case 8:
    case 127:  // what most terminals send for the Backspace key
      return Key::Backspace;
    case 9:
      return Key::Tab;
    case 27:
      return Key::Esc;
    case 0:
      return Key::Refused;  // Ctrl+Space or Ctrl+@: a key without a character on the PC
    default:
      break;
  }
  if (c < 32) return CharKey(static_cast<std::uint8_t>(c));  // Ctrl+letter and the like
  int code = UnicodeToCp437(c);
  if (code < 0) return Key::Refused;  // no code-page-437 character: the editor beeps
  return CharKey(static_cast<std::uint8_t>(code));
}

std::optional<Key> KeyForCode(int code, const ExtendedKeys& extended) {
  if (code == KEY_MOUSE || code == KEY_RESIZE || code == KEY_B2) return std::nullopt;
  if (code >= KEY_F(1) && code <= KEY_F(12)) return FunctionKey(code - KEY_F(0));
  const std::pair<int, Key> modified[] = {
      {extended.ctrlLeft, Key::CtrlLeft}, {extended.ctrlRight, Key::CtrlRight},
      {extended.ctrlHome, Key::CtrlHome}, {extended.ctrlEnd, Key::CtrlEnd},
      {extended.ctrlPgUp, Key::CtrlPgUp}, {extended.ctrlPgDn, Key::CtrlPgDn},
  };
  for (const auto& [value, key] : modified) {
    if (value != 0 && value == code) return key;
  }
  for (const auto& [value, key] : kKeyCodes) {
    if (value == code) return key;
  }
  return Key::Refused;  // shifted function keys, Ctrl+Up and every other combination
}

std::vector<Key> DecodeKeys(const std::vector<Input>& batch, const ExtendedKeys& extended) {
  std::vector<Key> keys;
  const std::size_t n = batch.size();
  for (std::size_t i = 0; i < n; ++i) {
    const Input& in = batch[i];
    if (in.isKeyCode) {
      if (auto k = KeyForCode(in.value, extended)) keys.push_back(*k);
      continue;
    }
    if (in.value != kEsc) {
      keys.push_back(KeyForCharacter(static_cast<char32_t>(in.value)));
      continue;
    }
    if (i + 1 == n) {
      keys.push_back(Key::Esc);
      continue;
    }
    const Input& next = batch[++i];
    if (next.isKeyCode) {
      // Alt with an editing or function key.
      if (KeyForCode(next.value, extended)) keys.push_back(Key::Refused);
      continue;
    }
    const int c = next.value;
    if (c == '[') {
      // A control sequence ncurses did not know: parameters, then one final byte.
      while (i + 1 < n && !batch[i + 1].isKeyCode &&
             IsCsiParameterOrIntermediate(batch[i + 1].value)) {
        ++i;
      }
      if (i + 1 < n && !batch[i + 1].isKeyCode && IsCsiFinal(batch[i + 1].value)) ++i;
      keys.push_back(Key::Refused);
    } else if (c == 'O') {
      if (i + 1 < n && !batch[i + 1].isKeyCode && IsCsiFinal(batch[i + 1].value)) ++i;
      keys.push_back(Key::Refused);
    } else if (c >= 'a' && c <= 'z') {
      keys.push_back(AltKey(static_cast<char>(c - 'a' + 'A')));
    } else if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) {
      keys.push_back(AltKey(static_cast<char>(c)));
    } else {
      keys.push_back(Key::Refused);
    }
  }
  return keys;
}

bool ColoursWanted(const char* noColour) {
  return noColour == nullptr || *noColour == '\0';
}

ColourMode ChooseColourMode(bool hasColours, int colours, bool directColour) {
  if (!hasColours) return ColourMode::None;
  if (directColour && colours >= 0x1000000) return ColourMode::Direct;
  if (colours >= 16) return ColourMode::Ansi16;
  if (colours >= 8) return ColourMode::Ansi8;
  return ColourMode::None;
}

int AnsiColour(std::uint8_t paletteIndex) {
  const int i = paletteIndex & 15;
  return (i & 8) | (i & 2) | ((i & 1) << 2) | ((i & 4) >> 2);
}

int DirectColour(std::uint8_t paletteIndex) {
  const Rgb& c = kPalette[paletteIndex & 15];
  return (c.r << 16) | (c.g << 8) | c.b;
}

Cell CellFor(const CellReading& reading) {
  Cell cell;
  cell.character = reading.character;
  cell.foreground = reading.inverse ? reading.background : reading.foreground;
  cell.background = reading.inverse ? reading.foreground : reading.background;
  return cell;
}

char32_t AsciiFallback(char32_t c) {
  if (c < 128) return c;
  if (c >= 0x2580 && c <= 0x259f) return U'#';
  return U'?';
}

bool TakesNumbersOnly(std::string_view capability, int count) {
  const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
  const std::size_t n = capability.size();
  for (std::size_t i = 0; i < n; ++i) {
    if (capability[i] != '%') continue;
    if (++i == n) return false;
    const char c = capability[i];
    if (c == 'p') {
      if (++i == n || capability[i] < '1' || capability[i] - '0' > count) return false;
    } else if (c == 'P' || c == 'g') {
      if (++i == n) return false;  // a variable's name
    } else if (c == '\'') {
      i += 2;  // a character constant, %'c'
      if (i >= n || capability[i] != '\'') return false;
    } else if (c == '{') {
      while (++i < n && isDigit(capability[i])) {
      }
      if (i == n || capability[i] != '}') return false;
    } else if (c == ':' || c == '#' || c == ' ' || c == '.' || isDigit(c)) {
      // printf-like output: [:][flags][width][.precision] then the conversion
      if (c == ':') ++i;
      while (i < n && (capability[i] == '-' || capability[i] == '+' || capability[i] == '#' ||
                       capability[i] == ' ')) {
        ++i;
      }
      while (i < n && isDigit(capability[i])) ++i;
      if (i < n && capability[i] == '.') {
        while (++i < n && isDigit(capability[i])) {
        }
      }
      if (i == n || std::string_view("doxXc").find(capability[i]) == std::string_view::npos) {
        return false;  // %s among them: a string
      }
    } else if (std::string_view("%doxXci+-*/m&|^=<>AO!~?te;").find(c) == std::string_view::npos) {
      return false;  // %s and %l take strings; anything else is not understood
    }
  }
  return true;
}

VisibleRows RowsShown(int lines, int cursorRow) {
  VisibleRows view;
  if (lines >= kTextRows) {
    view.firstLine = (lines - kTextRows) / 2;
    return view;
  }
  view.count = std::max(lines - 1, 1);
  view.first = std::clamp(cursorRow - view.count + 1, 1, kTextRows - view.count + 1);
  if (view.first > 1) {
    view.markLine = 0;  // the mark stands where the hidden rows would be: above
    view.firstLine = 1;
  } else {
    view.markLine = view.count;
  }
  return view;
}

std::string HiddenRowsMark(const VisibleRows& view) {
  const auto rows = [](int from, int to) {
    return from == to ? "row " + std::to_string(from)
                      : "rows " + std::to_string(from) + "-" + std::to_string(to);
  };
  const int last = view.first + view.count - 1;
  std::string text;
  if (view.first > 1) text = rows(1, view.first - 1) + " above";
  if (last < kTextRows) {
    if (!text.empty()) text += ", ";
    text += rows(last + 1, kTextRows) + " below";
  }
  return "-- " + text + " hidden: 30 lines show all --";
}

std::string TooSmallMessage(int width, int height) {
  // Short enough to fit whole on a 60-column terminal.
  return "Enlarge the terminal to 80 x 24 (now " + std::to_string(width) + " x " +
         std::to_string(height) + "); keys wait";
}

}  // namespace terminal

}  // namespace qv
