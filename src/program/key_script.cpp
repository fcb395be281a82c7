// Key scripts read: checked whole first, then typed one event at a time (key_script.h).

#include "program/key_script.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "common/printable.h"
#include "common/system.h"
#include "common/utf8.h"
#include "common/write_all.h"
#include "console/screen/font.h"

namespace qv {

namespace {

// Named keys shown in errors are cut here, so one bad brace cannot flood the message.
constexpr std::size_t kShownNameLimit = 40;

// A script read from a descriptor is held in a window. Whenever less than the lookahead follows
// the cursor, the window moves on: every event, and all an error message shows of it, fits in
// the lookahead, so the window never sees an event cut in two.
constexpr std::size_t kLookahead = 256;
static_assert(kLookahead >= kLongestKeyName + 2 && kLongestKeyName >= kShownNameLimit);

char Lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (Lower(a[i]) != Lower(b[i])) return false;
  }
  return true;
}

bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && EqualsIgnoringCase(text.substr(0, prefix.size()), prefix);
}

std::size_t CountCharacters(std::string_view text) {
  std::size_t n = 0;
  for (char c : text) {
    if ((static_cast<std::uint8_t>(c) & 0xC0) != 0x80) ++n;
  }
  return n;
}

std::string Hex(std::uint32_t value, int digits) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string s(static_cast<std::size_t>(digits), '0');
  for (int i = digits - 1; i >= 0; --i, value >>= 4)
    s[static_cast<std::size_t>(i)] = kDigits[value & 0xF];
  return s;
}

// A bad name as the message shows it: on one line, whole characters, at most the limit, and
// nothing in it that would drive the terminal (Printable).
std::string Shown(std::string_view name) {
  std::size_t length = std::min(name.size(), kShownNameLimit);
  while (length < name.size() && length > 0 &&
         (static_cast<std::uint8_t>(name[length]) & 0xC0) == 0x80) {
    --length;
  }
  return Printable(name.substr(0, length)) + (length < name.size() ? "..." : "");
}

ScriptEvent KeyEvent(Key k) {
  return {ScriptEvent::Kind::Key, k};
}

// The function-key number of "F1" ... "F12", or 0.
int FunctionKeyNumber(std::string_view name) {
  if (name.size() < 2 || name.size() > 3 || Lower(name[0]) != 'f') return 0;
  int n = 0;
  for (char c : name.substr(1)) {
    if (c < '0' || c > '9') return 0;
    n = n * 10 + (c - '0');
  }
  if (name[1] == '0') return 0;
  return n >= 1 && n <= 12 ? n : 0;
}

// The key a base name stands for. A single character is a key only with a prefix: alone it
// would type itself.
std::optional<PcKey> PcKeyNamed(std::string_view base, bool prefixed) {
  using K = PcKey::Kind;
  for (const NamedPcKey& k : kNamedPcKeys) {
    if (EqualsIgnoringCase(base, k.name)) return k.key;
  }
  if (int n = FunctionKeyNumber(base); n != 0) return PcKey{K::Function, n};
  if (base.size() != 1 || !prefixed) return std::nullopt;
  const char c = Lower(base[0]);
  if (c >= 'a' && c <= 'z') return PcKey{K::Letter, c};
  if (c >= '0' && c <= '9') return PcKey{K::Digit, c - '0'};
  if (c == '[') return PcKey{K::LeftBracket, 0};
  if (c == '\\') return PcKey{K::Backslash, 0};
  if (c == ']') return PcKey{K::RightBracket, 0};
  if (c == '-') return PcKey{K::Minus, 0};
  return std::nullopt;
}

// What the base name of a `{...}` gives with its prefixes, as a PC keyboard gives it. Nothing
// when the combination has no meaning (the reason in `why`).
std::optional<ScriptEvent> Resolve(std::string_view base, PcModifiers m, std::string& why) {
  const bool prefixed = m.ctrl || m.alt || m.shift;
  if (EqualsIgnoringCase(base, "Break")) {
    if (m.alt || m.shift) {
      why = "Break takes no Alt+ or Shift+";
      return std::nullopt;
    }
    return ScriptEvent{ScriptEvent::Kind::Break, Key::Enter};
  }
  if (EqualsIgnoringCase(base, "Dump")) {
    if (prefixed) {
      why = "Dump takes no prefix";
      return std::nullopt;
    }
    return ScriptEvent{ScriptEvent::Kind::Dump, Key::Enter};
  }
  const std::optional<PcKey> key = PcKeyNamed(base, prefixed);
  if (!key) return std::nullopt;
  const PcPress press = PressPcKey(*key, m);
  if (press.kind == PcPress::Kind::Key) return KeyEvent(*press.key);
  // Nothing, or the character on the key: a script has no keyboard layout to type it with, but
  // for Shift with a letter.
  if (key->kind == PcKey::Kind::Letter && !m.ctrl && !m.alt) {
    return KeyEvent(CharKey(static_cast<std::uint8_t>(key->n - 'a' + 'A')));
  }
  if (key->kind == PcKey::Kind::Digit) {
    why = "no key code for " + std::string(m.ctrl ? "Ctrl+" : "Shift+") + base[0];
  }
  return std::nullopt;
}

// `{Code N}`: N from 0 to 255, in decimal.
std::optional<ScriptEvent> ResolveCode(std::string_view name, std::string& why) {
  std::string_view digits = name.substr(4);
  if (digits.empty() || digits[0] != ' ') return std::nullopt;
  while (!digits.empty() && digits[0] == ' ') digits.remove_prefix(1);
  if (digits.empty()) {
    why = "{Code N} needs a number N from 0 to 255";
    return std::nullopt;
  }
  int value = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') {
      why = "{Code N} needs a number N from 0 to 255";
      return std::nullopt;
    }
    value = value * 10 + (c - '0');
    if (value > 255) break;
  }
  if (value > 255) {
    why = "code " + Shown(digits) + " is not from 0 to 255";
    return std::nullopt;
  }
  return KeyEvent(CharKey(static_cast<std::uint8_t>(value)));
}

std::optional<ScriptEvent> NamedKey(std::string_view name, std::string& why) {
  if (StartsWithIgnoringCase(name, "Code") && (name.size() == 4 || name[4] == ' ')) {
    return ResolveCode(name, why);
  }
  PcModifiers m;
  std::string_view rest = name;
  for (;;) {
    bool* flag = nullptr;
    std::size_t length = 0;
    if (StartsWithIgnoringCase(rest, "Ctrl+")) {
      flag = &m.ctrl, length = 5;
    } else if (StartsWithIgnoringCase(rest, "Alt+")) {
      flag = &m.alt, length = 4;
    } else if (StartsWithIgnoringCase(rest, "Shift+")) {
      flag = &m.shift, length = 6;
    }
    // "Ctrl+" alone is no prefix but nothing either; a one-character key may be "+".
    if (flag == nullptr || rest.size() == length) break;
    if (*flag) {
      why = "the prefix " + std::string(rest.substr(0, length)) + " is given twice";
      return std::nullopt;
    }
    *flag = true;
    rest.remove_prefix(length);
  }
  return Resolve(rest, m, why);
}

}  // namespace

std::string ScriptError::Message() const {
  return "line " + std::to_string(line) + ", column " + std::to_string(column) + ": " + what;
}

std::optional<ScriptEvent> NextScriptEvent(std::string_view text, ScriptCursor& cursor,
                                           ScriptError* error) {
  const auto fail = [&](std::string what) -> std::optional<ScriptEvent> {
    if (error != nullptr) *error = {cursor.line, cursor.column, std::move(what)};
    return std::nullopt;
  };
  const std::size_t pos = cursor.pos;
  if (pos >= text.size()) return std::nullopt;
  const char c = text[pos];

  if (c == '\n' || (c == '\r' && pos + 1 < text.size() && text[pos + 1] == '\n')) {
    cursor.pos += c == '\n' ? 1 : 2;
    ++cursor.line;
    cursor.column = 1;
    return KeyEvent(Key::Enter);
  }
  if (c == '{') {
    if (pos + 1 < text.size() && text[pos + 1] == '{') {
      cursor.pos += 2;
      cursor.column += 2;
      return KeyEvent(CharKey('{'));
    }
    // Looked for no further than the longest name, so that the verdict is the same in a
    // window of the script as in the whole text.
    const std::string_view after = text.substr(pos + 1, kLongestKeyName + 1);
    const std::size_t close = after.find_first_of("}\n");
    if (close == std::string_view::npos && after.size() > kLongestKeyName) {
      return fail("no key name is longer than " + std::to_string(kLongestKeyName) +
                  " bytes, and no '}' comes before that (a literal '{' is written {{)");
    }
    if (close == std::string_view::npos || after[close] != '}') {
      return fail("'{' without a closing '}' on its line (a literal '{' is written {{)");
    }
    const std::string_view name = after.substr(0, close);
    std::string why;
    std::optional<ScriptEvent> event = NamedKey(name, why);
    if (!event) {
      if (!why.empty()) return fail(why);
      return fail("unknown key name {" + Shown(name) + "}");
    }
    cursor.pos = pos + close + 2;
    cursor.column += static_cast<int>(CountCharacters(name)) + 2;
    return event;
  }

  const Utf8Character d = DecodeUtf8(text, pos);
  if (d.length == 0) {
    return fail("not UTF-8 text (byte 0x" + Hex(static_cast<std::uint8_t>(c), 2) + ")");
  }
  int code;
  if (d.code < 0x20 || d.code == 0x7F) {
    code = static_cast<int>(d.code);  // control characters type their own codes
  } else {
    code = UnicodeToCp437(d.code);
    if (code < 0) {
      // C1 control characters are named by their number only: a terminal might act on them.
      const std::string shownChar =
          d.code < 0xA0 ? std::string() : std::string(text.substr(pos, d.length)) + " ";
      return fail("the character " + shownChar + "(U+" + Hex(d.code, d.code > 0xFFFF ? 6 : 4) +
                  ") has no code-page-437 code");
    }
  }
  cursor.pos += d.length;
  ++cursor.column;
  return KeyEvent(CharKey(static_cast<std::uint8_t>(code)));
}

std::optional<KeyScript> KeyScript::Parse(std::string text, ScriptError& error) {
  ScriptCursor cursor;
  while (cursor.pos < text.size()) {
    if (!NextScriptEvent(text, cursor, &error)) return std::nullopt;
  }
  return KeyScript(std::move(text));
}

std::string ScriptReadError::Message(const std::string& source) const {
  switch (kind) {
    case Kind::None:
      break;
    case Kind::Read:
      return "cannot read the key script " + source + ": " + std::strerror(errorNumber);
    case Kind::Keep:
      return "cannot keep the key script " + source +
             " in a temporary file: " + std::strerror(errorNumber);
    case Kind::TooLong:
      return "key script (" + source + "): longer than the " +
             std::to_string(kLongestKeptScript >> 20) +
             " MiB kept of a script from a pipe or a device (a script in a file may be longer)";
  }
  return {};
}

std::optional<KeyScript> KeyScript::ParseFile(int fd, ScriptError& error,
                                              ScriptReadError& readError, std::size_t window) {
  KeyScript script(fd, std::max(window, 2 * kLookahead));
  error = {};
  readError = {};
  const auto failed = [&](ScriptReadError::Kind kind, int errorNumber) {
    readError = {kind, errorNumber};
    return std::nullopt;
  };
  struct stat st;
  if (fstat(fd, &st) != 0) return failed(ScriptReadError::Kind::Read, errno);
  // Anything but a regular file (a pipe, a terminal, a device) is read once only.
  const bool once = !S_ISREG(st.st_mode);
  const off_t start = once ? 0 : lseek(fd, 0, SEEK_CUR);
  if (start < 0) return failed(ScriptReadError::Kind::Read, errno);
  for (bool first = true;; first = false) {
    if (!script.Fill()) {
      readError = script.readError_;
      return std::nullopt;
    }
    if (first && once && !script.fileOver_) {
      // More than one window: what was read, and all that follows, is kept to be read again.
      script.keep_ = CreateUnnamedFile();
      if (script.keep_ < 0) return failed(ScriptReadError::Kind::Keep, errno);
      if (!WriteAll(script.keep_, script.text_.data(), script.text_.size())) {
        return failed(ScriptReadError::Kind::Keep, errno);
      }
      script.kept_ = script.text_.size();
    }
    if (script.cursor_.pos >= script.text_.size()) break;
    if (!NextScriptEvent(script.text_, script.cursor_, &error)) return std::nullopt;
  }
  // Checked: back to the start, for the run to read it again.
  script.cursor_ = {};
  if (once && script.keep_ < 0) {
    // It fitted in the window, which now holds the whole script.
    close(script.fd_);
    script.fd_ = -1;
    return script;
  }
  if (once) {
    close(script.fd_);
    script.fd_ = script.keep_;
    script.keep_ = -1;
  }
  if (lseek(script.fd_, start, SEEK_SET) < 0) return failed(ScriptReadError::Kind::Read, errno);
  script.text_.clear();
  script.fileOver_ = false;
  return script;
}

KeyScript::KeyScript(KeyScript&& other) noexcept
    : text_(std::move(other.text_)),
      cursor_(other.cursor_),
      fd_(other.fd_),
      window_(other.window_),
      fileOver_(other.fileOver_),
      readError_(other.readError_),
      keep_(other.keep_),
      kept_(other.kept_) {
  other.fd_ = -1;
  other.keep_ = -1;
}

KeyScript& KeyScript::operator=(KeyScript&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) close(fd_);
    if (keep_ >= 0) close(keep_);
    text_ = std::move(other.text_);
    cursor_ = other.cursor_;
    fd_ = other.fd_;
    window_ = other.window_;
    fileOver_ = other.fileOver_;
    readError_ = other.readError_;
    keep_ = other.keep_;
    kept_ = other.kept_;
    other.fd_ = -1;
    other.keep_ = -1;
  }
  return *this;
}

KeyScript::~KeyScript() {
  if (fd_ >= 0) close(fd_);
  if (keep_ >= 0) close(keep_);
}

bool KeyScript::Fill() const {
  if (fd_ < 0 || fileOver_ || text_.size() - cursor_.pos >= kLookahead) return true;
  text_.erase(0, cursor_.pos);
  cursor_.pos = 0;
  const auto fail = [&](ScriptReadError::Kind kind, int errorNumber) {
    readError_ = {kind, errorNumber};
    fileOver_ = true;
    return false;
  };
  char buffer[4096];
  while (text_.size() < window_) {
    const ssize_t n = read(fd_, buffer, std::min(sizeof buffer, window_ - text_.size()));
    if (n < 0) {
      if (errno == EINTR) continue;
      return fail(ScriptReadError::Kind::Read, errno);
    }
    if (n == 0) {
      fileOver_ = true;
      break;
    }
    if (keep_ >= 0) {
      kept_ += static_cast<std::uint64_t>(n);
      if (kept_ > kLongestKeptScript) return fail(ScriptReadError::Kind::TooLong, 0);
      if (!WriteAll(keep_, buffer, static_cast<std::size_t>(n))) {
        return fail(ScriptReadError::Kind::Keep, errno);
      }
    }
    text_.append(buffer, static_cast<std::size_t>(n));
  }
  return true;
}

std::optional<ScriptEvent> KeyScript::Next() {
  // The whole text was checked first, so only the end gives nothing here (or, for a file
  // changed since, the place where it stopped being valid).
  if (!Fill()) return std::nullopt;
  return NextScriptEvent(text_, cursor_, nullptr);
}

std::optional<ScriptEvent> KeyScript::Peek() const {
  if (!Fill()) return std::nullopt;
  ScriptCursor ahead = cursor_;
  return NextScriptEvent(text_, ahead, nullptr);
}

bool KeyScript::AtEnd() const {
  Fill();
  return cursor_.pos >= text_.size();
}

}  // namespace qv
