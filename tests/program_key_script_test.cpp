/*
 * Checks how KeyScript turns text into ScriptEvent values, first from strings in memory and then
 * from file descriptors. Parse and ParseFile go through the whole script before handing out an
 * event, so a bad spot far into the text still gives an empty optional and a filled ScriptError;
 * afterwards Next yields the events one by one until it returns nothing. The in-memory tests
 * compare with hand-written tables, while the longer file tests take Parse on the same text as the
 * reference for ParseFile. For those, MixedScript builds the text and ParseThrough feeds it
 * through a Source. ParseFile takes over the descriptor it is given, so the tests do not close it
 * themselves.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "program/key_script.h"

namespace qv {
namespace {

ScriptEvent K(Key k) {
  return {ScriptEvent::Kind::Key, k};
}
// Takes an int so that the tables can give codes above 127, such as 248 for the degree sign,
// without a cast at each use; the code must lie in 0 to 255 or the cast wraps it.
ScriptEvent C(int code) {
  return K(CharKey(static_cast<std::uint8_t>(code)));
}
// The key is only a filler here: {Enter} also carries Key::Enter, so the kind is what tells these
// events apart from a key press.
const ScriptEvent kBreak{ScriptEvent::Kind::Break, Key::Enter};
const ScriptEvent kDump{ScriptEvent::Kind::Dump, Key::Enter};

// Runs a script to its end and returns what it gave. A gtest ASSERT needs a function returning
// void, so a failed parse is recorded with EXPECT and an empty list comes back.
std::vector<ScriptEvent> Events(const std::string& text) {
  ScriptError error;
  std::optional<KeyScript> script = KeyScript::Parse(text, error);
  // Without this check a wrongly refused script would look the same as the empty script, whose
  // expected list is empty too.
  EXPECT_TRUE(script.has_value()) << text << ": " << error.Message();
  std::vector<ScriptEvent> events;
  if (!script) return events;
  while (std::optional<ScriptEvent> e = script->Next()) events.push_back(*e);
  // Next returning nothing must mean that the text is used up.
  EXPECT_TRUE(script->AtEnd());
  return events;
}

// The events are the complete list, in order. A combination can be valid script and still be a key
// that does nothing useful: {Ctrl+Del} parses and gives Key::Refused, while {Ctrl+1} is an error
// and belongs in the other table.
struct ValidCase {
  // Read as a C string, so it ends at the first NUL byte; code 0 has to be written as {Code 0}.
  const char* script;
  std::vector<ScriptEvent> events;
};

class KeyScriptValid : public testing::TestWithParam<ValidCase> {};

TEST_P(KeyScriptValid, GivesItsEvents) {
  EXPECT_EQ(Events(GetParam().script), GetParam().events) << GetParam().script;
}

// Codes: ASCII for plain characters, the code-page-437 table for the others, the PC keyboard's
// control codes for Ctrl+letter and Ctrl with [ \ ] 6 -.
INSTANTIATE_TEST_SUITE_P(
    Table, KeyScriptValid,
    testing::Values(
        ValidCase{"", {}}, ValidCase{"a1 .", {C('a'), C('1'), C(' '), C('.')}},
        ValidCase{"4\n", {C('4'), K(Key::Enter)}},
        ValidCase{"\r\n\r", {K(Key::Enter), K(Key::Enter)}},  // CRLF is one line end
        ValidCase{"\t", {K(Key::Tab)}}, ValidCase{"\x01\x7f", {C(1), C(127)}},
        ValidCase{"\xC2\xB0", {C(248)}},                                  // °
        ValidCase{"\xC3\xA9\xC3\xBC\xC2\xA3", {C(130), C(129), C(156)}},  // é ü £
        ValidCase{"\xC2\xBD\xE2\x96\x88", {C(171), C(219)}},              // ½ █
        ValidCase{"\xE2\x98\xBA\xCF\x80", {C(1), C(227)}},                // ☺ π
        ValidCase{"{{", {C('{')}}, ValidCase{"{{}", {C('{'), C('}')}}, ValidCase{"}", {C('}')}},
        ValidCase{"{Enter}{Esc}{Tab}{Backspace}",
                  {K(Key::Enter), K(Key::Esc), K(Key::Tab), K(Key::Backspace)}},
        ValidCase{"{Del}{Ins}{Home}{End}{Left}{Right}{Up}{Down}{PgUp}{PgDn}",
                  {K(Key::Del), K(Key::Ins), K(Key::Home), K(Key::End), K(Key::Left), K(Key::Right),
                   K(Key::Up), K(Key::Down), K(Key::PgUp), K(Key::PgDn)}},
        ValidCase{"{F1}{F9}{F10}{F12}",
                  {K(FunctionKey(1)), K(FunctionKey(9)), K(FunctionKey(10)), K(FunctionKey(12))}},
        ValidCase{"{enter}{ESC}", {K(Key::Enter), K(Key::Esc)}},
        ValidCase{"{Ctrl+Left}{Ctrl+Right}{Ctrl+Home}{Ctrl+End}{Ctrl+PgUp}{Ctrl+PgDn}",
                  {K(Key::CtrlLeft), K(Key::CtrlRight), K(Key::CtrlHome), K(Key::CtrlEnd),
                   K(Key::CtrlPgUp), K(Key::CtrlPgDn)}},
        ValidCase{"{Ctrl+Up}{Ctrl+Del}{Ctrl+Tab}{Alt+Left}",
                  {K(Key::Refused), K(Key::Refused), K(Key::Refused), K(Key::Refused)}},
        ValidCase{"{Ctrl+A}{Ctrl+t}{Ctrl+Z}{Ctrl+C}", {C(1), C(20), C(26), C(3)}},
        ValidCase{"{Ctrl+[}{Ctrl+\\}{Ctrl+]}{Ctrl+6}{Ctrl+-}", {C(27), C(28), C(29), C(30), C(31)}},
        ValidCase{"{Ctrl+Enter}{Ctrl+Backspace}", {C(10), C(127)}},
        ValidCase{"{Alt+X}{Alt+x}{Alt+7}", {K(AltKey('X')), K(AltKey('X')), K(AltKey('7'))}},
        ValidCase{"{Alt+F4}{Shift+F1}{Ctrl+F12}",
                  {K(Key::Refused), K(Key::Refused), K(Key::Refused)}},
        // Alt comes before Ctrl, as on the PC.
        ValidCase{"{Ctrl+Alt+X}{Ctrl+Alt+7}", {K(AltKey('X')), K(AltKey('7'))}},
        ValidCase{"{Shift+Tab}{Shift+Left}{Shift+q}", {K(Key::ShiftTab), K(Key::Left), C('Q')}},
        ValidCase{"{Code 0}{Code 65}{Code 255}{Code 013}", {C(0), C(65), C(255), C(13)}},
        ValidCase{"{Break}{Ctrl+Break}", {kBreak, kBreak}},
        ValidCase{"1{Dump}{Dump}\n", {C('1'), kDump, kDump, K(Key::Enter)}}));

// A script that must not parse, with the place to be reported. Line and column count from 1 and
// point at the start of the offending item, for a key name its opening brace.
struct ErrorCase {
  const char* script;
  int line;
  int column;
  const char* what;  // a part of the message
};

class KeyScriptError : public testing::TestWithParam<ErrorCase> {};

TEST_P(KeyScriptError, IsRefusedWithItsPlace) {
  const ErrorCase& c = GetParam();
  ScriptError error;
  EXPECT_FALSE(KeyScript::Parse(c.script, error).has_value()) << c.script;
  EXPECT_EQ(error.line, c.line) << c.script;
  EXPECT_EQ(error.column, c.column) << c.script;
  // Only a part is looked for, so the table does not fix the full wording of each message.
  EXPECT_NE(error.what.find(c.what), std::string::npos) << error.what;
  const std::string message = error.Message();
  // The script text quoted in a message may hold control characters, and none of them may break it
  // into several lines.
  EXPECT_EQ(message.find('\n'), std::string::npos) << message;
  // With a start position of 0, rfind can match only at index 0, so this tests that the message
  // begins with the place.
  EXPECT_EQ(
      message.rfind(
          "line " + std::to_string(c.line) + ", column " + std::to_string(c.column) + ": ", 0),
      0u)
      << message;
}

INSTANTIATE_TEST_SUITE_P(
    Table, KeyScriptError,
    testing::Values(
        ErrorCase{"{Foo}", 1, 1, "unknown key name {Foo}"}, ErrorCase{"ab{Entr}", 1, 3, "{Entr}"},
        ErrorCase{"1\n2\n34{F13}", 3, 3, "{F13}"}, ErrorCase{"{F0}", 1, 1, "{F0}"},
        ErrorCase{"{F01}", 1, 1, "{F01}"}, ErrorCase{"{}", 1, 1, "{}"},
        ErrorCase{"{a}", 1, 1, "{a}"}, ErrorCase{"{Ctrl+}", 1, 1, "{Ctrl+}"},
        ErrorCase{"{Ctrl+Foo}", 1, 1, "{Ctrl+Foo}"},
        // Columns count characters, not bytes.
        ErrorCase{"\xC2\xB0\xC2\xB0{X}", 1, 3, "{X}"}, ErrorCase{"{Enter}{Bogus}", 1, 8, "{Bogus}"},
        ErrorCase{"x{Enter", 1, 2, "closing"}, ErrorCase{"{Enter\n}", 1, 1, "closing"},
        ErrorCase{"{Code 256}", 1, 1, "256"}, ErrorCase{"{Code}", 1, 1, "Code"},
        ErrorCase{"{Code x}", 1, 1, "Code"}, ErrorCase{"{Code -1}", 1, 1, "Code"},
        ErrorCase{"{Alt+Dump}", 1, 1, "Dump"}, ErrorCase{"{Shift+Break}", 1, 1, "Break"},
        ErrorCase{"{Ctrl+Ctrl+A}", 1, 1, "twice"}, ErrorCase{"{Ctrl+1}", 1, 1, "Ctrl+1"},
        ErrorCase{"ok\xFF", 1, 3, "0xFF"},                // not UTF-8 at all
        ErrorCase{"\xC3", 1, 1, "0xC3"},                  // cut short
        ErrorCase{"\xC0\xAF", 1, 1, "0xC0"},              // overlong
        ErrorCase{"\xED\xA0\x80", 1, 1, "0xED"},          // a surrogate
        ErrorCase{"a\n\xE4\xB8\xAD", 2, 1, "U+4E2D"},     // 中 has no code-page-437 code
        ErrorCase{"\xE2\x82\xAC", 1, 1, "\xE2\x82\xAC"},  // € is named in the message
        ErrorCase{"\xF0\x9F\x98\x80", 1, 1, "U+01F600"},  // 😀
        // Control characters in a message are spelled out, so it stays one harmless line.
        ErrorCase{"{A\x1B[2J\r}", 1, 1, "unknown key name {A\\x1B[2J\\x0D}"},
        ErrorCase{"{A\xC2\x9B\xFF\xC2\xB0}", 1, 1, "unknown key name {A\\xC2\\x9B\\xFF\xC2\xB0}"},
        ErrorCase{"{Code 999\x1B[2J}", 1, 1, "code 999\\x1B[2J is not"},
        ErrorCase{"\xC2\x9B", 1, 1, "the character (U+009B) has"}));

TEST(KeyScriptReader, ReportsTheFirstErrorOnly) {
  ScriptError error;
  EXPECT_FALSE(KeyScript::Parse("{Bad}{Worse}", error).has_value());
  EXPECT_EQ(error.column, 1);
  EXPECT_NE(error.what.find("{Bad}"), std::string::npos);
}

TEST(KeyScriptReader, CutsALongBadNameInItsMessage) {
  ScriptError error;
  std::string name(500, 'x');
  EXPECT_FALSE(KeyScript::Parse("{" + name + "}", error).has_value());
  // The limit covers the place as well as the text, so most of the 500 bytes must have been
  // dropped.
  EXPECT_LT(error.Message().size(), 120u);
}

TEST(KeyScriptReader, CutsALongNameBetweenCharacters) {
  // 39 ASCII bytes, then two-byte characters: the cut may not split one.
  ScriptError error;
  // The first two-byte character fills bytes 40 and 41, so a cut after byte 40 would leave half of
  // it. The expected message therefore falls back to the 39 plain bytes.
  const std::string name = std::string(39, 'x') + "\xC3\xA9\xC3\xA9";
  EXPECT_FALSE(KeyScript::Parse("{" + name + "}", error).has_value());
  EXPECT_EQ(error.what, "unknown key name {" + std::string(39, 'x') + "...}");
}

TEST(KeyScriptReader, PeekDoesNotTake) {
  ScriptError error;
  std::optional<KeyScript> script = KeyScript::Parse("{Dump}a", error);
  ASSERT_TRUE(script.has_value());
  // Peeking twice gives the same event, and Next then still returns it; only Next moves on.
  EXPECT_EQ(script->Peek(), kDump);
  EXPECT_EQ(script->Peek(), kDump);
  EXPECT_EQ(script->Next(), kDump);
  EXPECT_EQ(script->Peek(), C('a'));
  EXPECT_EQ(script->Next(), C('a'));
  EXPECT_FALSE(script->Peek().has_value());
  EXPECT_FALSE(script->Next().has_value());
}

TEST(KeyScriptReader, ReadsAMillionKeysInOrder) {
  // Streams from the text: every key is handed over, in order, with nothing kept per key.
  std::string text;
  // One unit is five events in 21 bytes, with one-byte, named, numbered and two-byte forms, so
  // 200000 units make the million events counted at the end.
  const std::string unit = "12{Enter}{Code 200}\xC2\xB0";
  for (int i = 0; i < 200000; ++i) text += unit;
  ScriptError error;
  std::optional<KeyScript> script = KeyScript::Parse(text, error);
  ASSERT_TRUE(script.has_value());
  const std::vector<ScriptEvent> cycle{C('1'), C('2'), K(Key::Enter), C(200), C(248)};
  std::size_t n = 0;
  while (std::optional<ScriptEvent> e = script->Next()) {
    // ASSERT stops at the first wrong event; one lost key would otherwise shift the cycle and
    // report nearly every later event as well.
    ASSERT_EQ(*e, cycle[n % cycle.size()]) << n;
    ++n;
  }
  EXPECT_EQ(n, 1000000u);
}

// ---- Scripts read from a file ----

// A file holding `text`, open for reading at `offset`; removed at once (the descriptor keeps it).
int FileWith(const std::string& text, off_t offset = 0) {
  // A writable array, because mkstemp puts the chosen name in place of the X characters.
  char name[] = "/tmp/qv-keys-XXXXXX";
  const int fd = mkstemp(name);
  if (fd < 0) return -1;
  unlink(name);
  if (write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size())) return -1;
  // Writing left the position at the end of the file, so even for offset 0 a reader would find
  // nothing without this seek.
  lseek(fd, offset, SEEK_SET);
  return fd;
}

// Uses the script up: a second call on it returns an empty list, so anything to be peeked at must
// be checked before.
std::vector<ScriptEvent> AllEvents(KeyScript& script) {
  std::vector<ScriptEvent> events;
  while (std::optional<ScriptEvent> e = script.Next()) events.push_back(*e);
  return events;
}

// Pieces of every length from 1 to 11 bytes, so that over many windows every kind of event
// is cut by a window's end somewhere.
std::string MixedScript(std::size_t bytes) {
  const char* const pieces[] = {"a",           "\r\n",   "\xC2\xB0",    "\xE2\x96\x88",
                                "{{",          "{Dump}", "{Enter}",     "{Code 200}",
                                "{Ctrl+Left}", "\n",     "{Shift+Tab}", "{Break}"};
  std::string text;
  // Whole pieces are added until the length is reached, so the text may run up to 10 bytes over.
  // For 5 bytes it is "a" and then "{Code 200}", 11 bytes in all; for 0 it is empty.
  for (std::size_t i = 0; text.size() < bytes; ++i) {
    // As 7 and 12 share no factor, steps of 7 reach all twelve pieces before repeating, and i / 13
    // shifts the order by one every 13 pieces, so the text does not settle into one short cycle.
    text += pieces[(i * 7 + i / 13) % std::size(pieces)];
  }
  return text;
}

// Where a script is read from: a file, or a pipe that a thread writes the text into; and the
// window it is read through (the default, or a small one that moves often).
struct Source {
  bool pipe;
  std::size_t window;
};
// The order matters: a later test picks index 2, the pipe with the default window.
const Source kSources[] = {{false, KeyScript::kDefaultWindow},
                           {false, 512},
                           {true, KeyScript::kDefaultWindow},
                           {true, 512}};

std::string Describe(const Source& source) {
  return std::string(source.pipe ? "pipe" : "file") + ", window " + std::to_string(source.window);
}

// The script read from `text` through `source`; the writer thread is joined before it returns.
std::optional<KeyScript> ParseThrough(const Source& source, const std::string& text,
                                      ScriptError& error, ScriptReadError& readError) {
  if (!source.pipe) return KeyScript::ParseFile(FileWith(text), error, readError, source.window);
  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0) return std::nullopt;
  // A pipe holds a limited amount, so writing a long text before reading it would block forever;
  // the writer needs its own thread. It uses the text by reference, which holds because it is
  // joined before this function returns.
  std::thread writer([&, in = ends[1]] {
    // The reader stops at the first error: a write then fails instead of ending the test.
    sigset_t pipeSignal;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipeSignal, nullptr);
    std::size_t done = 0;
    while (done < text.size()) {
      // A pipe may take less than was offered, so the loop goes on from the bytes already written.
      const ssize_t n = write(in, text.data() + done, text.size() - done);
      if (n <= 0) break;  // the reader gave up
      done += static_cast<std::size_t>(n);
    }
    // This gives the reader its end of file; with the write end left open, it would wait for more.
    close(in);
  });
  std::optional<KeyScript> script = KeyScript::ParseFile(ends[0], error, readError, source.window);
  // After a script error the writer may still be blocked on a full pipe. The join can finish
  // because ParseFile has closed the read end by then, which makes that write fail.
  writer.join();
  return script;
}

TEST(KeyScriptFile, GivesTheEventsOfTheSameText) {
  for (const Source& source : kSources) {
    // Lengths just below, at and well above the small window, and around 64 KiB, to catch mistakes
    // at a window's edge.
    for (std::size_t bytes : {0u, 5u, 511u, 512u, 4096u, 65535u, 65536u, 300000u}) {
      SCOPED_TRACE(Describe(source) + ", " + std::to_string(bytes) + " bytes");
      const std::string text = MixedScript(bytes);
      ScriptError error;
      std::optional<KeyScript> inMemory = KeyScript::Parse(text, error);
      ASSERT_TRUE(inMemory.has_value()) << error.Message();
      ScriptReadError readError;
      std::optional<KeyScript> read = ParseThrough(source, text, error, readError);
      ASSERT_TRUE(read.has_value()) << error.Message() << readError.Message("it");
      // Must come before AllEvents, which empties both scripts.
      EXPECT_EQ(read->Peek(), inMemory->Peek());
      const std::vector<ScriptEvent> want = AllEvents(*inMemory);
      EXPECT_EQ(AllEvents(*read), want);
      EXPECT_TRUE(read->AtEnd());
    }
  }
}

TEST(KeyScriptFile, AnErrorFarIntoTheTextHasItsPlaceAndItsMessage) {
  const std::string bad[] = {
      "{Nope}", "\xFF", "\xE2\x82\xAC", "{Enter",
      // The longest name, and one byte longer; a valid number after many spaces.
      "{" + std::string(kLongestKeyName, 'x') + "}",
      "{" + std::string(kLongestKeyName + 1, 'x') + "}", "{Code" + std::string(5000, ' ') + "65}",
      "{" + std::string(70000, 'x') + "}"};
  for (const Source& source : kSources) {
    for (const std::string& b : bad) {
      // Least offsets, near multiples of 256, 512 and 65536, so that the bad item lies across or
      // beside a window's end in some of the runs.
      for (std::size_t at : {10u, 254u, 510u, 65534u, 65536u + 4093u, 200001u}) {
        SCOPED_TRACE(Describe(source) + ", at " + std::to_string(at) + ": " + b.substr(0, 12));
        // The line end after the bad item matters for "{Enter": the name has to stop there and not
        // run on to the brace that closes {Dump}.
        const std::string text = MixedScript(at) + "x" + b + "\n{Dump}";
        ScriptError want;
        ASSERT_FALSE(KeyScript::Parse(text, want).has_value());
        ScriptError got;
        ScriptReadError readError;
        EXPECT_FALSE(ParseThrough(source, text, got, readError).has_value());
        // A fault in the text must not be reported as a failure to read.
        EXPECT_EQ(readError.kind, ScriptReadError::Kind::None);
        EXPECT_EQ(got.Message(), want.Message());
      }
    }
  }
}

TEST(KeyScriptFile, NamesLongerThanTheLongestAreRefusedWhatever) {
  const std::string longest(kLongestKeyName, 'x');
  ScriptError error;
  EXPECT_FALSE(KeyScript::Parse("{" + longest + "}", error).has_value());
  EXPECT_NE(error.what.find("unknown key name"), std::string::npos) << error.what;
  // Each goes over the limit in its own way: one byte too many, spaces that count towards the
  // length although the number is valid, and a name with no closing brace, where the length is
  // reported first.
  for (const std::string& text :
       {"{" + longest + "y}", "{Code" + std::string(kLongestKeyName, ' ') + "65}",
        "{" + longest + "y\n"}) {
    EXPECT_FALSE(KeyScript::Parse(text, error).has_value()) << text;
    EXPECT_EQ(error.what, "no key name is longer than " + std::to_string(kLongestKeyName) +
                              " bytes, and no '}' comes before that (a literal '{' is written {{)");
    EXPECT_EQ(error.column, 1);
  }
}

// Sets TMPDIR for the life of the object.
class TemporaryDirectory {
 public:
  explicit TemporaryDirectory(const std::string& dir) {
    // Copied before setenv, which may invalidate the pointer that getenv returned.
    if (const char* old = std::getenv("TMPDIR")) old_ = old;
    setenv("TMPDIR", dir.c_str(), 1);
  }
  ~TemporaryDirectory() {
    if (old_) {
      setenv("TMPDIR", old_->c_str(), 1);
    } else {
      unsetenv("TMPDIR");
    }
  }

 private:
  // Empty when TMPDIR was not set, so that the destructor removes the variable instead of leaving
  // it as an empty string.
  std::optional<std::string> old_;
};

TEST(KeyScriptFile, APipeLongerThanAWindowIsKeptWhereItLeavesNothing) {
  char pattern[] = "/tmp/qv-kept-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string dir = pattern;
  const std::string text = MixedScript(200000);
  {
    TemporaryDirectory tmp(dir);
    ScriptError error;
    ScriptReadError readError;
    std::optional<KeyScript> script = ParseThrough(kSources[2], text, error, readError);
    ASSERT_TRUE(script.has_value()) << readError.Message("it");
    std::optional<KeyScript> inMemory = KeyScript::Parse(text, error);
    ASSERT_TRUE(inMemory.has_value());
    EXPECT_EQ(AllEvents(*script), AllEvents(*inMemory));
    // rmdir fails on a directory that holds anything. It is called while the script is still
    // alive, so the kept text may have no name there even during use.
    EXPECT_EQ(rmdir(dir.c_str()), 0) << "nothing was left in " << dir;
  }
  // With nowhere to keep it: a short script needs no place, a long one says what failed.
  TemporaryDirectory tmp(dir + "/gone");
  ScriptError error;
  ScriptReadError readError;
  EXPECT_TRUE(ParseThrough(kSources[2], "\n\n", error, readError).has_value());
  // The directory is gone since the rmdir above, so nothing can be created in the one below it,
  // and the system's reason ends up in the message.
  EXPECT_FALSE(ParseThrough(kSources[2], text, error, readError).has_value());
  EXPECT_EQ(readError.kind, ScriptReadError::Kind::Keep);
  EXPECT_EQ(readError.Message("standard input"),
            "cannot keep the key script standard input in a temporary file: No such file or "
            "directory");
}

TEST(KeyScriptFile, StartsWhereTheDescriptorStands) {
  ScriptError error;
  ScriptReadError readError;
  // The first three bytes were read by someone else before the program started.
  std::optional<KeyScript> script = KeyScript::ParseFile(FileWith("{Nab", 3), error, readError);
  // Only "b" is left after the offset. Read from the beginning, "{Nab" would be a name without its
  // closing brace and be refused.
  ASSERT_TRUE(script.has_value()) << error.Message();
  EXPECT_EQ(AllEvents(*script), std::vector<ScriptEvent>{C('b')});
}

TEST(KeyScriptFile, AReadErrorIsNoScriptError) {
  // Opening a directory for reading succeeds but reading from it fails with EISDIR, which gives a
  // read error without special setup.
  const int fd = open("/tmp", O_RDONLY | O_DIRECTORY);
  ASSERT_GE(fd, 0);
  ScriptError error;
  ScriptReadError readError;
  EXPECT_FALSE(KeyScript::ParseFile(fd, error, readError).has_value());
  EXPECT_EQ(readError.kind, ScriptReadError::Kind::Read);
  EXPECT_EQ(readError.errorNumber, EISDIR);
  EXPECT_EQ(readError.Message("/tmp"), "cannot read the key script /tmp: Is a directory");
  EXPECT_EQ(error.what, "");
  // F_GETFD fails on a closed descriptor, so -1 shows that ParseFile closed it even though it
  // returned no script.
  EXPECT_EQ(fcntl(fd, F_GETFD), -1);  // given over, and closed
}

TEST(KeyScriptFile, ClosesItsFileAndSurvivesMoves) {
  const int fd = FileWith("ab");
  {
    ScriptError error;
    ScriptReadError readError;
    std::optional<KeyScript> script = KeyScript::ParseFile(fd, error, readError);
    ASSERT_TRUE(script.has_value());
    EXPECT_EQ(script->Next(), C('a'));
    // The descriptor and the reading position both go over to the new object: it continues with
    // "b", and destroying the emptied one must not close the file.
    KeyScript moved = std::move(*script);
    script.reset();
    EXPECT_NE(fcntl(fd, F_GETFD), -1);
    EXPECT_EQ(moved.Next(), C('b'));
    EXPECT_FALSE(moved.Next().has_value());
  }
  // The last owner went out of scope with the block, and the descriptor was closed with it.
  EXPECT_EQ(fcntl(fd, F_GETFD), -1);
}

}  // namespace
}  // namespace qv
