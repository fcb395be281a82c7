#pragma once
// Reading a finished input line as the value of its field, in stages: scan the text, then the
// decimal (or radix) number, then the binary value. No exceptions: a line that does not
// convert is a status.

#include <string>
#include <string_view>

#include "console/console.h"

namespace qv {

enum class ReadStatus {
  Ok,
  Redo,          // "Redo from start" alone
  Overflow,      // "Overflow", then "Redo from start"
  TypeMismatch,  // "Type mismatch", then "Redo from start"
};

struct ReadResult {
  ReadStatus status = ReadStatus::Redo;
  FieldValue value;
};

ReadResult ReadField(std::string_view line, FieldKind kind);

namespace detail {
// The same reading without the shortcut for plain decimal numbers: every line through the
// full scanner. For tests and benchmarks, which compare the two.
ReadResult ReadFieldThroughScanner(std::string_view line, FieldKind kind);
}  // namespace detail

}  // namespace qv
