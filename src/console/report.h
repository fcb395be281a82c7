#pragma once
// The end of the program after a run-time error or a break: the report at the text cursor and
// the exit pause.

#include <string>

#include "console/console.h"
#include "console/run_error.h"

namespace qv {

// The report line as written, without its line breaks: e.g. "Division by zero in line No line
// number in module ZORVANT  at address 0010:0007", or "*Break*".
std::string ReportText(const RunError& error, Location where);

// Resets the arithmetic, then writes the report at the text cursor (an error with a line break
// before and after it; "*Break*" right after what the cursor follows, the type-ahead emptied
// first). Returns the report text.
std::string WriteReport(Console& console, const RunError& error);

// A line break and "Hit any key to return to system", a short pause, the type-ahead emptied,
// one new key, a line break.
void ExitPause(Console& console);

// Writes bytes the way the system console does at the text cursor: carriage return to column
// 1, line feed one row down (scrolling at the bottom of the window), other bytes as characters.
void ConsoleWrite(Console& console, std::string_view bytes);

}  // namespace qv
