#pragma once
// The screen as a person reads it: each row's characters without the frame, the lines a reader
// is told as the program goes (each row once the program finishes it, and the prompt it waits
// on), and the screen as text to paste. The transcript, the line view and the page all speak
// these, so that they say the same.

#include <string>
#include <string_view>

#include "console/screen/screen.h"

namespace qv {

// The text cells of one row as UTF-8, frame cells (bars, lines) counted as blanks, trailing
// blanks removed; empty when the row has no text.
std::string RowText(const Screen& screen, int row);

// A line told to a reader: a row the program has finished (a line end left it), or the row of
// the prompt the program has begun to wait on, as it stands before anything is typed.
struct SpokenLine {
  enum class Kind { Row, Prompt };
  Kind kind = Kind::Row;
  std::string text;  // RowText of the row, never empty
  bool operator==(const SpokenLine&) const = default;
};

// The screen's text as a person pastes it into a document: the rows as RowText, the margin
// that all of them share removed, runs of empty rows as one empty line and none at the start
// or the end; each line ended by '\n' (nothing at all for an empty screen).
std::string PlainText(const Screen& screen);

// Code page 437 text (the line being edited) as UTF-8.
std::string Cp437ToUtf8(std::string_view bytes);

}  // namespace qv
