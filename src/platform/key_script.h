#pragma once
// Key scripts: the keys a run types, written as text. Every character types itself (UTF-8,
// mapped to its code-page-437 code), a newline is Enter, `{Name}` is a named key with optional
// Ctrl+, Alt+ and Shift+ prefixes, `{Code N}` types code N, `{{` is a literal `{`, `{Break}` is
// Ctrl+Break and `{Dump}` asks for the text of the screen.
//
// The script is checked as a whole before anything runs, then read one event at a time from
// the text itself, so a long script costs its text and nothing per key. A script in a regular
// file is not even held whole: it is checked in one pass over the file and typed from a second,
// through a window of fixed size.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "console/input/keyboard.h"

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

  // The script in the regular file open at `fd`, from its current offset to its end; the
  // script takes `fd` over (and closes it) either way. Nothing when an event is invalid (the
  // first error in `error`) or when the file cannot be read (`readErrno` set, `error.what`
  // left empty). Should the file change once checked, the script ends where it turns invalid.
  static std::optional<KeyScript> ParseFile(int fd, ScriptError& error, int& readErrno);

  KeyScript(KeyScript&& other) noexcept;
  KeyScript& operator=(KeyScript&& other) noexcept;
  KeyScript(const KeyScript&) = delete;
  KeyScript& operator=(const KeyScript&) = delete;
  ~KeyScript();

  // The next event, or nothing once the script is over.
  std::optional<ScriptEvent> Next();
  // The event Next would give, without taking it.
  std::optional<ScriptEvent> Peek() const;
  bool AtEnd() const;

 private:
  explicit KeyScript(std::string text) : text_(std::move(text)) {}
  explicit KeyScript(int fd) : fd_(fd) {}
  // For a file: moves the window on so that it holds enough of what follows the cursor for
  // any valid event. False (and `readErrno_` set) when the file cannot be read.
  bool Fill() const;

  // The whole script, or for a file the window of it that the cursor stands in.
  mutable std::string text_;
  mutable ScriptCursor cursor_;
  int fd_ = -1;  // the file, or -1 when `text_` is the whole script
  mutable bool fileOver_ = false;
  mutable int readErrno_ = 0;
};

}  // namespace qv
