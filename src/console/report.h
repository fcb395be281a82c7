#pragma once
// The end of the program after a run-time error or a break: the report at the text cursor, the
// exit pause, the display given back.

#include <string>

#include "console/console.h"
#include "console/run_error.h"

namespace qv {

// The report line as written (without line breaks): "Division by zero in line No line number
// in module ZORVANT  at address 0001:0004", or "*Break*".
std::string ReportText(const RunError& error, Location where);

// Writes the report (or "*Break*") at the text cursor, runs the exit pause and restores the
// display. Returns the report text, to be repeated on standard error once the display is back.
std::string EndWithReport(Console& console, const RunError& error);

}  // namespace qv
