#pragma once
// The bodies most calculations follow, built as constants.

#include <initializer_list>
#include <string_view>

#include "shell/shell.h"

namespace qv::calc {

// The usual calculation: one prompt per row from row 13 at column 10, then the formula, then
// the result line two rows below the last prompt: the cursor at `column`, the items, the line
// end. Nothing is printed when the formula fails, so an error report follows the last prompt.
constexpr CalcBody AskAndAnswer(std::initializer_list<std::string_view> prompts, int column,
                                std::initializer_list<CalcStep> items,
                                FieldKind kind = FieldKind::Double) {
  CalcBody body;
  int row = 13;
  for (std::string_view prompt : prompts) {
    body.Add(At(row++, 10));
    body.Add(Ask(prompt, kind));
  }
  body.Add(Compute());
  body.Add(At(row + 1, column));
  for (const CalcStep& item : items) body.Add(item);
  body.Add(EndLine());
  return body;
}

// The labelled line: the label, then the result.
constexpr CalcBody Labelled(std::initializer_list<std::string_view> prompts, std::string_view label,
                            FieldKind kind = FieldKind::Double) {
  return AskAndAnswer(prompts, 10, {Item(label), ResultItem()}, kind);
}

}  // namespace qv::calc
