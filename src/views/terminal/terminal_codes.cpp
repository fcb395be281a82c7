// The terminal view's parts that need no terminal: keys from ncurses' input, terminal colours
// from palette indices, what a cell is drawn as (declared in terminal_codes.h).

#include "views/terminal/terminal_codes.h"

#include <algorithm>
#include <string>
#include <utility>

#include "console/screen/font.h"
#include "views/pc_keyboard.h"
#include "views/terminal/key_codes.h"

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

// A key press as the PC keyboard would have seen it: the key and the shift keys held.
struct Press {
  PcKey key;
  PcModifiers mods;
};

constexpr PcModifiers kShift{.shift = true};
constexpr PcModifiers kCtrl{.ctrl = true};

// ncurses' codes of the PC's keys. The shifted grey keys have codes of their own; the number
// pad's corners and centre (A1, A3, B2, C1, C3) are its keys 7, 9, 5, 1 and 3 without Num Lock.
constexpr std::pair<int, Press> kKeyCodes[] = {
    {kKeyUp, {GreyKey(Key::Up), {}}},
    {kKeySr, {GreyKey(Key::Up), kShift}},
    {kKeyDown, {GreyKey(Key::Down), {}}},
    {kKeySf, {GreyKey(Key::Down), kShift}},
    {kKeyLeft, {GreyKey(Key::Left), {}}},
    {kKeySleft, {GreyKey(Key::Left), kShift}},
    {kKeyRight, {GreyKey(Key::Right), {}}},
    {kKeySright, {GreyKey(Key::Right), kShift}},
    {kKeyHome, {GreyKey(Key::Home), {}}},
    {kKeyShome, {GreyKey(Key::Home), kShift}},
    {kKeyEnd, {GreyKey(Key::End), {}}},
    {kKeySend, {GreyKey(Key::End), kShift}},
    {kKeyPpage, {GreyKey(Key::PgUp), {}}},
    {kKeySprevious, {GreyKey(Key::PgUp), kShift}},
    {kKeyNpage, {GreyKey(Key::PgDn), {}}},
    {kKeySnext, {GreyKey(Key::PgDn), kShift}},
    {kKeyIc, {GreyKey(Key::Ins), {}}},
    {kKeySic, {GreyKey(Key::Ins), kShift}},
    {kKeyDc, {GreyKey(Key::Del), {}}},
    {kKeySdc, {GreyKey(Key::Del), kShift}},
    {kKeyA1, {{PcKey::Kind::KeypadDigit, 7}, {}}},
    {kKeyA3, {{PcKey::Kind::KeypadDigit, 9}, {}}},
    {kKeyB2, {{PcKey::Kind::KeypadDigit, 5}, {}}},
    {kKeyC1, {{PcKey::Kind::KeypadDigit, 1}, {}}},
    {kKeyC3, {{PcKey::Kind::KeypadDigit, 3}, {}}},
    {kKeyBackspace, {{PcKey::Kind::Backspace}, {}}},
    {kKeyEnter, {{PcKey::Kind::KeypadEnter}, {}}},
    {kKeyBtab, {{PcKey::Kind::Tab}, kShift}},
};

// The key press behind a KEY_ code; nothing for codes that are no key press (mouse, resize).
// Function keys beyond F12 are the shifted and Ctrl ones, which the PC refuses whichever they
// are. A code of no known key is a key without a meaning here.
std::optional<Press> PressForCode(int code, const ExtendedKeys& extended) {
  if (code == kKeyMouse || code == kKeyResize) return std::nullopt;
  if (code >= kKeyF0 && code <= KeyF(63)) return Press{{PcKey::Kind::Function, code - kKeyF0}, {}};
  for (std::size_t i = 0; i < extended.codes.size(); ++i) {
    if (extended.codes[i] != 0 && extended.codes[i] == code) {
      return Press{GreyKey(kExtendedKeyNames[i].grey), kCtrl};
    }
  }
  for (const auto& [value, press] : kKeyCodes) {
    if (value == code) return press;
  }
  return Press{{PcKey::Kind::Unnamed}, {}};
}

// The key press behind a control character (below 32, or DEL): a terminal sends Ctrl+letter
// and Ctrl with [ \ ] 6 - as their control codes, and Enter, Tab, Backspace and Esc as the
// same codes as Ctrl+M, Ctrl+I, Ctrl+H (or DEL) and Ctrl+[, which give the PC the same keys.
Press PressForControl(char32_t c) {
  using K = PcKey::Kind;
  switch (c) {
    case 0:
      return {{K::Digit, 2}, kCtrl};  // Ctrl+Space or Ctrl+@: the PC's NUL key
    case 8:
    case 127:
      return {{K::Backspace}, {}};
    case 9:
      return {{K::Tab}, {}};
    case 13:
      return {{K::Enter}, {}};
    case 27:
      return {{K::Esc}, {}};
    case 28:
      return {{K::Backslash}, kCtrl};
    case 29:
      return {{K::RightBracket}, kCtrl};
    case 30:
      return {{K::Digit, 6}, kCtrl};
    case 31:
      return {{K::Minus}, kCtrl};
    default:
      return {{K::Letter, static_cast<int>('a' + c - 1)}, kCtrl};
  }
}

bool IsControl(char32_t c) {
  return c < 32 || c == 127;
}

// The key press of the character that follows an ESC (Alt held): letters, digits and the
// punctuation keys the PC knows with Alt; a control character as above; any other character is
// a key without a meaning here.
Press AltPressForCharacter(char32_t c) {
  using K = PcKey::Kind;
  Press press;
  if (IsControl(c)) {
    press = PressForControl(c);
  } else if (c >= 'a' && c <= 'z') {
    press.key = {K::Letter, static_cast<int>(c)};
  } else if (c >= 'A' && c <= 'Z') {
    press = {{K::Letter, static_cast<int>(c - 'A' + 'a')}, kShift};
  } else if (c >= '0' && c <= '9') {
    press.key = {K::Digit, static_cast<int>(c - '0')};
  } else {
    press.key = {K::Unnamed};
  }
  press.mods.alt = true;
  return press;
}

std::optional<Key> KeyOf(const Press& press) {
  return PressPcKey(press.key, press.mods).key;
}

}  // namespace

Key KeyForCharacter(char32_t c) {
  if (!IsControl(c)) return KeyForText(c);
  // A control character always gives a key: PressPcKey has one for each of them.
  return *KeyOf(PressForControl(c));
}

std::optional<Key> KeyForCode(int code, const ExtendedKeys& extended) {
  const std::optional<Press> press = PressForCode(code, extended);
  if (!press) return std::nullopt;
  return KeyOf(*press);
}

std::vector<Key> DecodeKeys(const std::vector<Input>& batch, const ExtendedKeys& extended) {
  std::vector<Key> keys;
  const auto add = [&keys](std::optional<Key> key) {
    if (key) keys.push_back(*key);
  };
  const std::size_t n = batch.size();
  for (std::size_t i = 0; i < n; ++i) {
    const Input& in = batch[i];
    if (in.isKeyCode) {
      add(KeyForCode(in.value, extended));
      continue;
    }
    if (in.value != kEsc) {
      add(KeyForCharacter(static_cast<char32_t>(in.value)));
      continue;
    }
    if (i + 1 == n) {
      add(KeyForCharacter(kEsc));
      continue;
    }
    const Input& next = batch[++i];
    if (next.isKeyCode) {
      // Alt with an editing or function key.
      if (std::optional<Press> press = PressForCode(next.value, extended)) {
        press->mods.alt = true;
        add(KeyOf(*press));
      }
      continue;
    }
    const int c = next.value;
    if (c == '[' || c == 'O') {
      // A control sequence ncurses did not know: one key without a meaning here. CSI takes
      // parameters, then one final byte; SS3 one final byte.
      if (c == '[') {
        while (i + 1 < n && !batch[i + 1].isKeyCode &&
               IsCsiParameterOrIntermediate(batch[i + 1].value)) {
          ++i;
        }
      }
      if (i + 1 < n && !batch[i + 1].isKeyCode && IsCsiFinal(batch[i + 1].value)) ++i;
      add(KeyOf({{PcKey::Kind::Unnamed}, {}}));
    } else {
      add(KeyOf(AltPressForCharacter(static_cast<char32_t>(c))));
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
