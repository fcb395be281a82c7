#pragma once
// Text from outside (arguments, file names, TERM, key names) as a message may show it.

#include <cstdint>
#include <string>
#include <string_view>

#include "common/utf8.h"

namespace qv {

// `text` on one line with nothing a terminal would act on: control characters (C0, DEL and
// the C1 range) and bytes that are not UTF-8 appear as \xNN, byte by byte; every other
// character as it is.
inline std::string Printable(std::string_view text) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string shown;
  shown.reserve(text.size());
  for (std::size_t pos = 0; pos < text.size();) {
    const Utf8Character c = DecodeUtf8(text, pos);
    const bool control = c.length == 0 || c.code < 0x20 || (c.code >= 0x7F && c.code < 0xA0);
    const std::size_t length = c.length == 0 ? 1 : c.length;
    if (!control) {
      shown.append(text.substr(pos, length));
    } else {
      for (std::size_t i = 0; i < length; ++i) {
        const auto byte = static_cast<std::uint8_t>(text[pos + i]);
        shown += "\\x";
        shown += kDigits[byte >> 4];
        shown += kDigits[byte & 15];
      }
    }
    pos += length;
  }
  return shown;
}

}  // namespace qv
