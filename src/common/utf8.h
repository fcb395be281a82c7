#pragma once
// UTF-8 read one character at a time, for the key scripts and the window's text input.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace qv {

// One UTF-8 character: its code point and length, or a length of 0 for a malformed sequence
// (overlong forms, surrogates and values beyond U+10FFFF included).
struct Utf8Character {
  char32_t code = 0;
  std::size_t length = 0;
};

// The character that starts at `pos`, which is inside `text`.
inline Utf8Character DecodeUtf8(std::string_view text, std::size_t pos) {
  const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[pos + i]); };
  const std::uint8_t first = byte(0);
  if (first < 0x80) return {first, 1};
  std::size_t length;
  char32_t code;
  char32_t smallest;
  if (first >= 0xC2 && first <= 0xDF) {
    length = 2, code = first & 0x1F, smallest = 0x80;
  } else if (first >= 0xE0 && first <= 0xEF) {
    length = 3, code = first & 0x0F, smallest = 0x800;
  } else if (first >= 0xF0 && first <= 0xF4) {
    length = 4, code = first & 0x07, smallest = 0x10000;
  } else {
    return {};
  }
  if (text.size() - pos < length) return {};
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return {};
    code = (code << 6) | (byte(i) & 0x3F);
  }
  if (code < smallest || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return {};
  return {code, length};
}

}  // namespace qv
