#pragma once
// Reading the screen back from its pixels, one character per text cell: what the text dump and
// the terminal view show.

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

// Appends the UTF-8 form of one code point.
void AppendUtf8(std::string& out, char32_t c);

// The 30 rows, each a UTF-8 line with trailing blanks removed, each ended by '\n'.
std::string ScreenText(const Screen& screen);

}  // namespace qv
