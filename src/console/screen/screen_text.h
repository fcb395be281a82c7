#pragma once
// Reading the screen back from its pixels, one character per text cell: what the text dump and
// the terminal view show.

#include <cstddef>
#include <string>

#include "console/screen/screen.h"

namespace qv {

struct CellReading {
  char32_t character = U' ';    // a glyph's character, a quadrant block, or a blank
  bool isText = false;          // a font glyph in the text colour on black (or its inverse)
  bool inverse = false;         // the glyph is shown inverted (the input cursor's block)
  std::uint8_t foreground = 0;  // palette index of the lit pixels (frame cells: the majority)
  std::uint8_t background = 0;
};

CellReading ReadCell(const Screen& screen, int row, int column);

// The UTF-8 form of one code point at `out` (room for kUtf8MaxBytes); returns its length.
inline constexpr std::size_t kUtf8MaxBytes = 4;
std::size_t EncodeUtf8(char32_t c, char* out);
// Appends the UTF-8 form of one code point.
void AppendUtf8(std::string& out, char32_t c);

// One text row as UTF-8 at `out`, trailing blanks removed; returns its length. `TextOnly` reads
// frame cells (bars, lines) as blanks. Into a buffer rather than a string: the page's code
// turns every call made while a string is alive into a trip through its exception handling,
// and a row is 80 of them.
enum class RowCells { All, TextOnly };
inline constexpr std::size_t kRowTextBytes = kTextColumns * kUtf8MaxBytes;
std::size_t ReadRow(const Screen& screen, int row, RowCells cells, char (&out)[kRowTextBytes]);

// The 30 rows, each a UTF-8 line with trailing blanks removed, each ended by '\n'.
std::string ScreenText(const Screen& screen);

}  // namespace qv
