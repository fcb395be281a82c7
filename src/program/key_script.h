#pragma once
// Key scripts: the keys a run types, written as text. Every character types itself (UTF-8,
// mapped to its code-page-437 code), a newline is Enter, `{Name}` is a named key with optional
// Ctrl+, Alt+ and Shift+ prefixes, `{Code N}` types code N, `{{` is a literal `{`, `{Break}` is
// Ctrl+Break and `{Dump}` asks for the text of the screen.
//
// The script is checked as a whole before anything runs, then read one event at a time from
// the text itself, so a long script costs its text and nothing per key. A script read from a
// descriptor is not even held whole: it is checked in one pass and typed from a second, through
// a window of fixed size. A pipe or a device can be read once only, so what it gives beyond one
// window is kept in a temporary file, up to a limit. No event is longer than a window's
// lookahead (a name in braces has at most kLongestKeyName bytes), so the verdict on a script
// never depends on where it came from.

#include <cstddef>
#include <cstdint>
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

// The longest text between '{' and '}' (longer is refused, valid or not).
inline constexpr std::size_t kLongestKeyName = 64;

// The most of a script from a pipe or a device that is kept to be typed.
inline constexpr std::uint64_t kLongestKeptScript = std::uint64_t{64} << 20;

// Why a script from a descriptor could not be taken, when its text is not at fault.
struct ScriptReadError {
  enum class Kind {
    None,
    Read,     // reading it failed (errorNumber)
    Keep,     // the temporary file for a pipe or device failed (errorNumber)
    TooLong,  // a pipe or device gave more than kLongestKeptScript
  };
  Kind kind = Kind::None;
  int errorNumber = 0;
  // The one-line message, naming the script by `source`.
  std::string Message(const std::string& source) const;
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

  // The script read from `fd` (a regular file from its current offset, or a pipe, terminal or
  // device) to its end; the script takes `fd` over (and closes it) either way. Nothing when an
  // event is invalid (the first error in `error`) or when the script cannot be read or kept
  // (`readError` set, `error.what` left empty). Should a file change once checked, the script
  // ends where it turns invalid. `window` is the most held at once (at least a few hundred
  // bytes; smaller only in tests, to move it often).
  static std::optional<KeyScript> ParseFile(int fd, ScriptError& error, ScriptReadError& readError,
                                            std::size_t window = kDefaultWindow);
  static constexpr std::size_t kDefaultWindow = 65536;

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
  KeyScript(int fd, std::size_t window) : fd_(fd), window_(window) {}
  // For a descriptor: moves the window on so that it holds enough of what follows the cursor
  // for any event, copying what it reads to `keep_` while that is open. False (and
  // `readError_` set) when it cannot.
  bool Fill() const;

  // The whole script, or for a descriptor the window of it that the cursor stands in.
  mutable std::string text_;
  mutable ScriptCursor cursor_;
  int fd_ = -1;  // the descriptor, or -1 when `text_` is the whole script
  std::size_t window_ = kDefaultWindow;
  mutable bool fileOver_ = false;
  mutable ScriptReadError readError_;
  // While a pipe or device is checked: the temporary file that keeps what it gave, and how much.
  mutable int keep_ = -1;
  mutable std::uint64_t kept_ = 0;
};

}  // namespace qv
