// Key scripts from arbitrary bytes, and scripts built from the documented names.
//
// First byte even: the rest is a script as a user might write it, good or bad. Checked:
//  - a script that parses reads back, through Next and Peek, as the same events that written
//    out again in the plainest form ({Code N}, {Ctrl+Left}, {Break}, ...) parse to;
//  - a rejected script names a place inside the text, as "line L, column C: ...";
//  - for scripts without braces, carriage returns or control characters, an own UTF-8 reader
//    and the font's code-page-437 table decide alone whether the script is good, which events
//    it holds and where the first bad character stands.
// First byte odd: every further byte picks a documented piece ({Enter}, {Ctrl+T}, {Code 200},
// {{, a plain character, ...) whose key is known; the script joined from them must give
// exactly those keys.
// Either way the same text is also read from a file and from a pipe, through a small window
// that moves often: the verdict, the events and the error must be those of the text itself.

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/input/keyboard.h"
#include "console/screen/font.h"
#include "program/key_script.h"

namespace {

using qv::Key;
using qv::ScriptEvent;

[[noreturn]] void Fail(const char* what, std::string_view script) {
  std::fprintf(stderr, "key script: %s\nscript (%zu bytes):", what, script.size());
  for (unsigned char c : script) std::fprintf(stderr, " %02x", c);
  std::fprintf(stderr, "\n");
  std::abort();
}

ScriptEvent KeyOf(Key k) {
  return {ScriptEvent::Kind::Key, k};
}
const ScriptEvent kBreak{ScriptEvent::Kind::Break, Key::Enter};
const ScriptEvent kDump{ScriptEvent::Kind::Dump, Key::Enter};

// The events of a parsed script, read through Next with Peek checked before each.
std::vector<ScriptEvent> Events(qv::KeyScript script, std::string_view text) {
  std::vector<ScriptEvent> events;
  for (;;) {
    std::optional<ScriptEvent> peeked = script.Peek();
    std::optional<ScriptEvent> next = script.Next();
    if (peeked != next) Fail("Peek differs from Next", text);
    if (!next) break;
    events.push_back(*next);
    if (events.size() > text.size()) Fail("more events than bytes", text);
  }
  if (!script.AtEnd()) Fail("events ran out before the end of the text", text);
  return events;
}

std::optional<std::vector<ScriptEvent>> ParseAll(const std::string& text, qv::ScriptError& error) {
  std::optional<qv::KeyScript> script = qv::KeyScript::Parse(text, error);
  if (!script) return std::nullopt;
  return Events(std::move(*script), text);
}

// A descriptor to read `text` from: a file (in memory) at its start, or a pipe that holds all
// of it and whose writing end is closed. -1 when the system gives none.
int FileWith(std::string_view text) {
  const int fd = memfd_create("keys", MFD_CLOEXEC);
  if (fd < 0) return -1;
  if (write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size()) ||
      lseek(fd, 0, SEEK_SET) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}
int PipeWith(std::string_view text) {
  int ends[2];
  if (pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) return -1;
  // Every input fits in a pipe; one that did not would come back short, not wait for a reader.
  const bool whole = write(ends[1], text.data(), text.size()) == static_cast<ssize_t>(text.size());
  close(ends[1]);
  if (!whole || fcntl(ends[0], F_SETFL, 0) != 0) {
    close(ends[0]);
    return -1;
  }
  return ends[0];
}

// The text read from a file and from a pipe must give what it gives in memory.
void CheckSources(const std::string& text, const std::optional<std::vector<ScriptEvent>>& events,
                  const qv::ScriptError& error) {
  for (const bool pipe : {false, true}) {
    const int fd = pipe ? PipeWith(text) : FileWith(text);
    if (fd < 0) continue;  // out of descriptors or pipe space: nothing to compare
    qv::ScriptError got;
    qv::ScriptReadError readError;
    std::optional<qv::KeyScript> script = qv::KeyScript::ParseFile(fd, got, readError, 512);
    if (readError.kind == qv::ScriptReadError::Kind::Keep) continue;  // no temporary file
    if (readError.kind != qv::ScriptReadError::Kind::None) Fail("the text cannot be read", text);
    if (script.has_value() != events.has_value()) {
      Fail(pipe ? "a pipe changes the verdict" : "a file changes the verdict", text);
    }
    if (script && Events(std::move(*script), text) != *events) {
      Fail(pipe ? "a pipe gives other events" : "a file gives other events", text);
    }
    if (!script && got.Message() != error.Message()) {
      Fail(pipe ? "a pipe gives another error" : "a file gives another error", text);
    }
  }
}

// The plainest spelling of an event.
std::string Spell(const ScriptEvent& e) {
  switch (e.kind) {
    case ScriptEvent::Kind::Break:
      return "{Break}";
    case ScriptEvent::Kind::Dump:
      return "{Dump}";
    case ScriptEvent::Kind::Key:
      break;
  }
  const Key k = e.key;
  if (qv::IsCharKey(k)) return "{Code " + std::to_string(qv::KeyCode(k)) + "}";
  if (k >= qv::FunctionKey(1) && k <= qv::FunctionKey(12)) {
    return "{F" + std::to_string(static_cast<int>(k) - static_cast<int>(qv::FunctionKey(1)) + 1) +
           "}";
  }
  const auto code = static_cast<std::uint16_t>(k);
  if ((code & 0xFF00) == static_cast<std::uint16_t>(Key::Alt)) {
    return std::string("{Alt+") + static_cast<char>(code & 0xFF) + "}";
  }
  switch (k) {
    case Key::Up:
      return "{Up}";
    case Key::Down:
      return "{Down}";
    case Key::Left:
      return "{Left}";
    case Key::Right:
      return "{Right}";
    case Key::Home:
      return "{Home}";
    case Key::End:
      return "{End}";
    case Key::PgUp:
      return "{PgUp}";
    case Key::PgDn:
      return "{PgDn}";
    case Key::Ins:
      return "{Ins}";
    case Key::Del:
      return "{Del}";
    case Key::CtrlLeft:
      return "{Ctrl+Left}";
    case Key::CtrlRight:
      return "{Ctrl+Right}";
    case Key::CtrlHome:
      return "{Ctrl+Home}";
    case Key::CtrlEnd:
      return "{Ctrl+End}";
    case Key::CtrlPgUp:
      return "{Ctrl+PgUp}";
    case Key::CtrlPgDn:
      return "{Ctrl+PgDn}";
    case Key::ShiftTab:
      return "{Shift+Tab}";
    case Key::Refused:
      return "{Alt+F1}";  // a function key with Alt has no meaning for the editor
    default:
      return {};
  }
}

// Strict UTF-8 (no overlong forms, surrogates or values beyond U+10FFFF): the code point and
// its length, or length 0.
std::pair<char32_t, std::size_t> Utf8At(std::string_view s, std::size_t i) {
  const auto b = [&](std::size_t k) { return static_cast<std::uint8_t>(s[i + k]); };
  std::size_t n;
  char32_t cp;
  if (b(0) < 0x80) return {b(0), 1};
  if ((b(0) & 0xE0) == 0xC0) {
    n = 2, cp = b(0) & 0x1F;
  } else if ((b(0) & 0xF0) == 0xE0) {
    n = 3, cp = b(0) & 0x0F;
  } else if ((b(0) & 0xF8) == 0xF0) {
    n = 4, cp = b(0) & 0x07;
  } else {
    return {0, 0};
  }
  if (s.size() - i < n) return {0, 0};
  for (std::size_t k = 1; k < n; ++k) {
    if ((b(k) & 0xC0) != 0x80) return {0, 0};
    cp = (cp << 6) | (b(k) & 0x3F);
  }
  static constexpr char32_t kSmallest[5] = {0, 0, 0x80, 0x800, 0x10000};
  if (cp < kSmallest[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return {0, 0};
  return {cp, n};
}

// The code-page-437 code that shows `cp`, from the font's own table, or -1 (also when two codes
// would show it).
int CodeFor(char32_t cp) {
  if (cp >= 0x20 && cp < 0x7F) return static_cast<int>(cp);
  int found = -1;
  for (int b = 1; b < 256; ++b) {
    if (qv::kCp437ToUnicode[static_cast<std::size_t>(b)] != cp) continue;
    if (found >= 0) return -2;
    found = b;
  }
  return found;
}

// Plain-text scripts: the expected events, or the line and column of the first bad character.
struct PlainExpectation {
  bool decided = false;
  bool good = false;
  std::vector<ScriptEvent> events;
  int line = 1, column = 1;
};
PlainExpectation ExpectPlain(std::string_view s) {
  PlainExpectation x;
  for (unsigned char c : s) {
    if (c == '{' || c == '\r' || (c < 0x20 && c != '\n') || c == 0x7F) return x;
  }
  x.decided = true;
  int line = 1, column = 1;
  for (std::size_t i = 0; i < s.size();) {
    if (s[i] == '\n') {
      x.events.push_back(KeyOf(Key::Enter));
      ++line;
      column = 1;
      ++i;
      continue;
    }
    auto [cp, n] = Utf8At(s, i);
    int code = n == 0 ? -1 : CodeFor(cp);
    if (code == -2) {
      x.decided = false;
      return x;
    }
    if (code < 0) {
      x.line = line;
      x.column = column;
      return x;
    }
    x.events.push_back(KeyOf(qv::CharKey(static_cast<std::uint8_t>(code))));
    ++column;
    i += n;
  }
  x.good = true;
  return x;
}

void CheckError(const qv::ScriptError& error, std::string_view text) {
  int lines = 1;
  for (char c : text) lines += c == '\n';
  if (error.line < 1 || error.line > lines || error.column < 1) {
    Fail("the error names no place in the script", text);
  }
  if (error.what.empty()) Fail("the error says nothing", text);
  std::string prefix =
      "line " + std::to_string(error.line) + ", column " + std::to_string(error.column) + ": ";
  if (error.Message().rfind(prefix, 0) != 0)
    Fail("the message does not start with its place", text);
}

void CheckRaw(const std::string& text) {
  qv::ScriptError error;
  std::optional<std::vector<ScriptEvent>> events = ParseAll(text, error);
  CheckSources(text, events, error);
  PlainExpectation plain = ExpectPlain(text);
  if (plain.decided) {
    if (plain.good != events.has_value()) {
      Fail(plain.good ? "a good plain script was refused" : "a bad plain script was taken", text);
    }
    if (events && *events != plain.events) Fail("a plain script gives other keys", text);
    if (!events && (error.line != plain.line || error.column != plain.column)) {
      Fail("the error points elsewhere than the first bad character", text);
    }
  }
  if (!events) {
    CheckError(error, text);
    return;
  }
  std::string spelled;
  for (const ScriptEvent& e : *events) {
    std::string s = Spell(e);
    if (s.empty()) Fail("an event with no key of the script language", text);
    spelled += s;
  }
  qv::ScriptError again;
  std::optional<std::vector<ScriptEvent>> reread = ParseAll(spelled, again);
  if (!reread) Fail("the events spelled out again do not parse", spelled);
  if (*reread != *events) Fail("the events spelled out again parse differently", text);
}

// Documented pieces with the key each must give.
struct Piece {
  std::string text;
  ScriptEvent event;
};
const std::vector<Piece>& Pieces() {
  static const std::vector<Piece> pieces = [] {
    std::vector<Piece> p = {
        {"{Enter}", KeyOf(Key::Enter)},
        {"\n", KeyOf(Key::Enter)},
        {"{Esc}", KeyOf(Key::Esc)},
        {"{Tab}", KeyOf(Key::Tab)},
        {"{Backspace}", KeyOf(Key::Backspace)},
        {"{Del}", KeyOf(Key::Del)},
        {"{Ins}", KeyOf(Key::Ins)},
        {"{Home}", KeyOf(Key::Home)},
        {"{End}", KeyOf(Key::End)},
        {"{Left}", KeyOf(Key::Left)},
        {"{Right}", KeyOf(Key::Right)},
        {"{Up}", KeyOf(Key::Up)},
        {"{Down}", KeyOf(Key::Down)},
        {"{PgUp}", KeyOf(Key::PgUp)},
        {"{PgDn}", KeyOf(Key::PgDn)},
        {"{Ctrl+Left}", KeyOf(Key::CtrlLeft)},
        {"{Ctrl+Right}", KeyOf(Key::CtrlRight)},
        {"{Ctrl+Home}", KeyOf(Key::CtrlHome)},
        {"{Ctrl+End}", KeyOf(Key::CtrlEnd)},
        {"{Ctrl+PgUp}", KeyOf(Key::CtrlPgUp)},
        {"{Ctrl+PgDn}", KeyOf(Key::CtrlPgDn)},
        {"{Shift+Tab}", KeyOf(Key::ShiftTab)},
        {"{Ctrl+T}", KeyOf(qv::CharKey(20))},
        {"{Ctrl+C}", KeyOf(qv::CharKey(3))},
        {"{Ctrl+A}", KeyOf(qv::CharKey(1))},
        {"{Ctrl+Z}", KeyOf(qv::CharKey(26))},
        {"{Alt+X}", KeyOf(qv::AltKey('X'))},
        {"{Alt+7}", KeyOf(qv::AltKey('7'))},
        {"{Break}", kBreak},
        {"{Dump}", kDump},
        {"{{", KeyOf(qv::CharKey('{'))},
        {"}", KeyOf(qv::CharKey('}'))},
        {"{Code 0}", KeyOf(qv::CharKey(0))},
        {"{Code 200}", KeyOf(qv::CharKey(200))},
        {"{Code 255}", KeyOf(qv::CharKey(255))},
        {"\xC2\xB0", KeyOf(qv::CharKey(248))},      // degree sign
        {"\xE2\x96\x88", KeyOf(qv::CharKey(219))},  // full block
        {"\xC3\xA9", KeyOf(qv::CharKey(130))},      // e acute
        {"a", KeyOf(qv::CharKey('a'))},
        {"7", KeyOf(qv::CharKey('7'))},
        {".", KeyOf(qv::CharKey('.'))},
        {" ", KeyOf(qv::CharKey(' '))},
    };
    for (int n = 1; n <= 12; ++n) {
      p.push_back({"{F" + std::to_string(n) + "}", KeyOf(qv::FunctionKey(n))});
    }
    return p;
  }();
  return pieces;
}

void CheckBuilt(const std::uint8_t* data, std::size_t size) {
  std::string text;
  std::vector<ScriptEvent> want;
  for (std::size_t i = 0; i < size; ++i) {
    const Piece& p = Pieces()[data[i] % Pieces().size()];
    text += p.text;
    want.push_back(p.event);
  }
  qv::ScriptError error;
  std::optional<std::vector<ScriptEvent>> got = ParseAll(text, error);
  if (!got) Fail("a script of documented keys was refused", text);
  if (*got != want) Fail("documented keys give other events", text);
  CheckSources(text, got, error);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  if (size > 4096) size = 4096;
  if (data[0] % 2 == 0) {
    CheckRaw(std::string(reinterpret_cast<const char*>(data + 1), size - 1));
  } else {
    CheckBuilt(data + 1, size - 1);
  }
  return 0;
}
