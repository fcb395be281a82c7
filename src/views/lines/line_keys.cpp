#include "views/lines/line_keys.h"

#include <optional>

#include "common/utf8.h"
#include "views/terminal/key_codes.h"

namespace qv::lines {

namespace {

constexpr char kEsc = '\x1b';

// Above every code ncurses gives: the modified keys, and a key this view knows but the
// program has no use for (refused, as an unknown code is).
constexpr int kModifiedBase = terminal::kKeyMax + 1;
constexpr int kUnusedKey = terminal::kKeyMax + 64;

// xterm's modifier parameter: 1 + Shift (1) + Alt (2) + Ctrl (4).
bool HasCtrl(int modifier) {
  return modifier > 1 && ((modifier - 1) & 4) != 0;
}
bool HasAltOrCtrl(int modifier) {
  return modifier > 1 && ((modifier - 1) & 6) != 0;
}

// The grey keys as ncurses names them, and their place among the modified keys (or -1).
struct Grey {
  int code;
  int modified;
};
std::optional<Grey> GreyForFinal(char final) {
  switch (final) {
    case 'A':
      return Grey{terminal::kKeyUp, -1};
    case 'B':
      return Grey{terminal::kKeyDown, -1};
    case 'C':
      return Grey{terminal::kKeyRight, 1};
    case 'D':
      return Grey{terminal::kKeyLeft, 0};
    case 'H':
      return Grey{terminal::kKeyHome, 2};
    case 'F':
      return Grey{terminal::kKeyEnd, 3};
    default:
      return std::nullopt;
  }
}

// The key of "CSI number ~".
std::optional<Grey> GreyForNumber(int number) {
  switch (number) {
    case 1:
    case 7:
      return Grey{terminal::kKeyHome, 2};
    case 2:
      return Grey{terminal::kKeyIc, -1};
    case 3:
      return Grey{terminal::kKeyDc, -1};
    case 4:
    case 8:
      return Grey{terminal::kKeyEnd, 3};
    case 5:
      return Grey{terminal::kKeyPpage, 4};
    case 6:
      return Grey{terminal::kKeyNpage, 5};
    default:
      return std::nullopt;
  }
}

// F1-F12 of "CSI number ~" (VT220 numbering, with its gaps).
int FunctionForNumber(int number) {
  constexpr int kNumbers[] = {11, 12, 13, 14, 15, 17, 18, 19, 20, 21, 23, 24};
  for (int f = 0; f < 12; ++f) {
    if (kNumbers[f] == number) return f + 1;
  }
  return 0;
}

int CodeOf(const Grey& grey, int modifier) {
  if (!HasAltOrCtrl(modifier)) return grey.code;  // Shift does not change a grey key
  if (HasCtrl(modifier) && grey.modified >= 0) return kModifiedBase + grey.modified;
  return kUnusedKey;
}

// The code of one complete sequence: `introducer` '[' or 'O', the parameters, the final byte.
std::optional<int> CodeOfSequence(char introducer, std::string_view parameters, char final) {
  // At most two numbers: the key's, and xterm's modifier (1 when not given).
  int numbers[2] = {0, 0};
  int count = 0;
  for (char c : parameters) {
    if (c == ';') {
      if (++count > 1) return std::nullopt;
    } else if (c >= '0' && c <= '9' && numbers[count] < 1000) {
      numbers[count] = numbers[count] * 10 + (c - '0');
    } else {
      return std::nullopt;
    }
  }
  const int modifier = count == 1 && numbers[1] > 0 ? numbers[1] : 1;
  if (introducer == 'O' || final != '~') {
    if (final == 'Z' && introducer == '[') return terminal::kKeyBtab;
    if (final == 'M' && introducer == 'O') return terminal::kKeyEnter;
    if (final >= 'P' && final <= 'S')
      return modifier > 1 ? kUnusedKey : terminal::KeyF(1 + final - 'P');
    if (const std::optional<Grey> grey = GreyForFinal(final)) return CodeOf(*grey, modifier);
    return std::nullopt;
  }
  if (const std::optional<Grey> grey = GreyForNumber(numbers[0])) return CodeOf(*grey, modifier);
  if (const int f = FunctionForNumber(numbers[0])) {
    return modifier > 1 ? kUnusedKey : terminal::KeyF(f);
  }
  return std::nullopt;
}

}  // namespace

const terminal::ExtendedKeys& ModifiedKeyCodes() {
  static const terminal::ExtendedKeys codes = [] {
    terminal::ExtendedKeys keys;
    for (std::size_t i = 0; i < keys.codes.size(); ++i) {
      keys.codes[i] = kModifiedBase + static_cast<int>(i);
    }
    return keys;
  }();
  return codes;
}

DecodedInput DecodeTerminalInput(std::string_view bytes, bool noMore) {
  DecodedInput out;
  std::size_t at = 0;
  const auto character = [&out](char32_t c) { out.inputs.push_back({false, static_cast<int>(c)}); };
  while (at < bytes.size()) {
    if (bytes[at] == kEsc && at + 1 < bytes.size() &&
        (bytes[at + 1] == '[' || bytes[at + 1] == 'O')) {
      const char introducer = bytes[at + 1];
      std::size_t end = at + 2;
      // The Linux console's F1-F5: CSI [ A to E.
      if (introducer == '[' && end < bytes.size() && bytes[end] == '[') {
        if (end + 1 >= bytes.size()) {
          if (!noMore) break;
        } else if (bytes[end + 1] >= 'A' && bytes[end + 1] <= 'E') {
          out.inputs.push_back({true, terminal::KeyF(1 + bytes[end + 1] - 'A')});
          at = end + 2;
          continue;
        }
      }
      while (end < bytes.size() && bytes[end] >= 0x20 && bytes[end] <= 0x3f) ++end;
      if (end >= bytes.size()) {
        if (!noMore) break;  // the rest of the sequence is on its way
      } else if (bytes[end] >= 0x40 && bytes[end] <= 0x7e) {
        const std::string_view parameters = bytes.substr(at + 2, end - at - 2);
        if (const std::optional<int> code = CodeOfSequence(introducer, parameters, bytes[end])) {
          out.inputs.push_back({true, *code});
          at = end + 1;
          continue;
        }
      }
      // Not one this view knows: its characters, for DecodeKeys to refuse as one key.
      const std::size_t stop = end < bytes.size() ? end + 1 : end;
      for (std::size_t i = at; i < stop; ++i) character(static_cast<unsigned char>(bytes[i]));
      at = stop;
      continue;
    }
    if (bytes[at] == kEsc && at + 1 == bytes.size() && !noMore) break;  // Esc, or a sequence
    const Utf8Character c = DecodeUtf8(bytes, at);
    if (c.length == 0) {
      const auto lead = static_cast<unsigned char>(bytes[at]);
      const std::size_t expected = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
      if (!noMore && lead >= 0xC2 && bytes.size() - at < expected) break;  // cut off
      character(U'\uFFFD');
      ++at;
      continue;
    }
    character(c.code);
    at += c.length;
  }
  out.used = at;
  return out;
}

}  // namespace qv::lines
