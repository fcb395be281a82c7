// The terminal view's output stream, read from the master side of a pseudo-terminal: what a
// typed character costs, the cursor shape escape sent when the editor's insert mode changes,
// and what a terminfo entry that does not fit is used for.

#include <gtest/gtest.h>

#include <chrono>
#include <regex>
#include <string>

#include "end_to_end.h"
#include "pty.h"
#include "scratch_dir.h"

namespace {

using namespace std::chrono_literals;
using qv::test::PtyRun;

std::string Printable(const std::string& bytes) {
  std::string out;
  for (unsigned char c : bytes) {
    if (c == 27) {
      out += "\\e";
    } else if (c < 32 || c == 127) {
      out += "\\x" + std::string(1, "0123456789abcdef"[c >> 4]) + "0123456789abcdef"[c & 15];
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

TEST(TerminalOutput, ATypedCharacterCostsLittleMoreThanTheCharacter) {
  for (const char* term : {"xterm-256color", "tmux-256color", "vt100"}) {
    SCOPED_TRACE(term);
    PtyRun run({std::string("TERM=") + term});
    ASSERT_TRUE(run.Started());
    ASSERT_TRUE(run.ReadUntil("continue...")) << Printable(run.Take());
    run.Take();
    run.Type("\r");
    ASSERT_TRUE(run.ReadUntil("choice now")) << Printable(run.Take());
    run.Take();
    // Each character at the end of the line: its cell, where the cursor already stands.
    for (char c : std::string("1234567")) {
      run.Type(std::string(1, c));
      ASSERT_TRUE(run.ReadUntil(std::string(1, c))) << c;
      const std::string sent = run.Take();
      EXPECT_LT(sent.size(), 32u) << c << ": " << Printable(sent);
    }
    run.Type("\x05\r\r");  // Ctrl+E erases the answer; no such menu key; closing screen
    ASSERT_TRUE(run.WaitForExit());
    EXPECT_EQ(run.Status(), 0);
  }
}

TEST(TerminalOutput, CursorShapeFollowsInsertModeAtOnce) {
  // xterm-256color declares the cursor style capabilities: Ss = CSI n SP q, Se = CSI 2 SP q.
  PtyRun run({});
  ASSERT_TRUE(run.Started());
  ASSERT_TRUE(run.ReadUntil("\x1b[1 q"))
      << "a block cursor at the first prompt: " << Printable(run.Take());
  run.Take();
  run.Type("\r");
  ASSERT_TRUE(run.ReadUntil("choice now")) << Printable(run.Take());
  run.Take();
  run.Type("\x1b[2~");  // Ins
  EXPECT_TRUE(run.ReadUntil("\x1b[3 q")) << "insert mode: " << Printable(run.Take());
  run.Take();
  run.Type("\x1b[2~");
  EXPECT_TRUE(run.ReadUntil("\x1b[1 q")) << "overwrite mode: " << Printable(run.Take());
  run.Take();
  run.Type("\x1b[2~");
  EXPECT_TRUE(run.ReadUntil("\x1b[3 q")) << Printable(run.Take());
  run.Take();
  // The end: the terminal's own cursor style back (the style's default form, not the entry's
  // reset, which is a steady block), the alternate screen left.
  run.Type("9\r\r");
  ASSERT_TRUE(run.WaitForExit());
  EXPECT_EQ(run.Status(), 0);
  const std::string end = run.Take();
  EXPECT_NE(end.find("\x1b[0 q"), std::string::npos) << Printable(end);
  EXPECT_EQ(end.find("\x1b[2 q"), std::string::npos) << Printable(end);
  EXPECT_NE(end.find("\x1b[?1049l"), std::string::npos) << Printable(end);
  EXPECT_FALSE(
      std::regex_search(end.substr(end.find("\x1b[0 q") + 1), std::regex("\x1b\\[[0-9]* q")))
      << "nothing changes the style after it is given back: " << Printable(end);
}

TEST(TerminalOutput, AnUnknownTerminalTypeIsNamedSafely) {
  // The refusal names TERM with its escapes spelled out: nothing reaches the terminal that
  // would set its title.
  PtyRun run({"TERM=\x1b]0;x\x07"});
  ASSERT_TRUE(run.Started());
  ASSERT_TRUE(run.WaitForExit());
  EXPECT_EQ(run.Status(), 2);
  EXPECT_EQ(run.Take(),
            "quadrivox: no terminal view: the terminal type \"\\x1B]0;x\\x07\" is not known to "
            "terminfo; use --display=headless\r\n");
}

TEST(TerminalOutput, ACursorStyleThatDoesNotFitIsNotUsed) {
  // Cursor styles that want other parameters than the one number the program gives: a
  // string, or a second number. The program goes on without them.
  for (const char* style : {"\\E[%p1%s q", "\\E[%p2%d q", "\\E[%p1%l%d q"}) {
    SCOPED_TRACE(style);
    qv::test::ScratchDir terminfo;
    ASSERT_TRUE(qv::test::CompileTerminfo(
        terminfo.path(),
        std::string("qv-odd-style|odd cursor style,\n  Ss=") + style + ", use=xterm-256color,\n"));
    PtyRun run({"TERMINFO=" + terminfo.path(), "TERM=qv-odd-style"});
    ASSERT_TRUE(run.Started());
    ASSERT_TRUE(run.ReadUntil("continue...")) << Printable(run.Take());
    run.Type("\r");
    ASSERT_TRUE(run.ReadUntil("choice now")) << Printable(run.Take());
    run.Type("\x1b[2~");  // Ins: another cursor shape
    run.Type("9\r\r");
    ASSERT_TRUE(run.WaitForExit());
    EXPECT_EQ(run.Status(), 0);
    const std::string sent = run.Take();
    EXPECT_FALSE(std::regex_search(sent, std::regex("\x1b\\[[0-9]* q"))) << Printable(sent);
  }
}

}  // namespace
