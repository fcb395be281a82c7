#pragma once
// Key scripts: the keys a run types, written as text. Every character types itself (UTF-8,
// mapped to its code-page-437 code), a newline is Enter, `{Name}` is a named key with optional
// Ctrl+, Alt+ and Shift+ prefixes, `{Code N}` types code N, `{{` is a literal `{`, `{Break}` is
// Ctrl+Break and `{Dump}` asks for the text of the screen.
//
// The script is checked as a whole before anything runs, then read one event at a time from
// the text itself, so a long script costs its text and nothing per key.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "console/keyboard.h"

namespace qv {

struct ScriptEvent {
  enum class Kind { Key, Break, Dump };
  Kind kind = Kind::Key;
  Key key = Key::Enter;  // for Kind::Key
  bool operator==(const ScriptEvent&) const = default;
};

// Where a script goes wrong: the line and column (both from 1; columns count characters) and
// what is wrong there, e.g. "line 1, column 4: unknown key name {Foo}".
struct ScriptError {
  int line = 1;
  int column = 1;
  std::string what;
  std::string Message() const;
};

// Reads the event that starts at `pos` and moves `pos` past it. Nothing (and `pos` unchanged)
// at the end of the text or on an error, which is then set in `error` when given. `line` and
// `column` say where `pos` stands and follow it.
struct ScriptCursor {
  std::size_t pos = 0;
  int line = 1;
  int column = 1;
};
std::optional<ScriptEvent> NextScriptEvent(std::string_view text, ScriptCursor& cursor,
                                           ScriptError* error);

class KeyScript {
 public:
  // The script in `text` when every event in it is valid; otherwise nothing, and the first
  // error in `error`.
  static std::optional<KeyScript> Parse(std::string text, ScriptError& error);

  // The next event, or nothing once the script is over.
  std::optional<ScriptEvent> Next();
  // The event Next would give, without taking it.
  std::optional<ScriptEvent> Peek() const;
  bool AtEnd() const { return cursor_.pos >= text_.size(); }

 private:
  explicit KeyScript(std::string text) : text_(std::move(text)) {}
  std::string text_;
  ScriptCursor cursor_;
};

}  // namespace qv
