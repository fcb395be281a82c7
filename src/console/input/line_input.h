#pragma once
// The line editor behind Console::LineInput.

#include <string_view>

#include "console/console.h"

namespace qv {

// Prints the prompt at the text cursor, edits one line, converts it; asks again after
// "Redo from start" until the line converts. Ctrl+Break and Ctrl+C throw RunError::Break().
FieldValue RunLineInput(Console& console, std::string_view prompt, PromptForm form, FieldKind kind);

}  // namespace qv
