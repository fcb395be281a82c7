#pragma once
// The 8 x 16 code-page-437 font: 16 rows per glyph, bit 7 of each row the leftmost pixel.

#include <array>
#include <cstdint>

namespace qv {

using Glyph = std::array<std::uint8_t, 16>;
extern const std::array<Glyph, 256> kFont;

// Unicode code point of each code-page-437 byte (0-31 and 127 as their graphic symbols).
extern const std::array<char32_t, 256> kCp437ToUnicode;

// The code-page-437 byte for a code point, or -1 when there is none.
int UnicodeToCp437(char32_t c);

}  // namespace qv
