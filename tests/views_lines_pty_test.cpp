// The line view in a pseudo-terminal, as a person with a screen reader uses it: the lines of
// the transcript (each finished row, each prompt with what is typed after it), no escape
// sequence at all, and the terminal given back as it was.

#include <gtest/gtest.h>
#include <signal.h>

#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "common/printable.h"
#include "end_to_end.h"
#include "headless_run.h"
#include "pty.h"
#include "scratch_dir.h"

namespace {

using namespace std::chrono_literals;
using qv::Printable;
using qv::test::ExpectModesOfANewTerminal;
using qv::test::PtyRun;

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();  // the terminal's line ends
    lines.push_back(line);
  }
  return lines;
}

const std::string kPromptMark = "\u25B7";

// The volume of a cylinder of radius 1 and height 1, then the program's end: each prompt's
// answer, typed once the prompt is there, a key at a time.
const std::vector<std::string> kCylinder = {"", "1", "2", "3", "1", "1", "", "9", ""};

TEST(LinesView, WritesTheTranscriptsLinesWithWhatIsTypedAndNoEscapeSequence) {
  qv::test::ScratchDir dir;
  const std::string transcript = dir.File("transcript.txt");
  std::string keys;
  for (const std::string& answer : kCylinder) keys += answer + "\n";
  const qv::test::ProgramRun headless =
      qv::test::RunBinary({"--display=headless", "--keys=" + keys, "--transcript=" + transcript});
  ASSERT_EQ(headless.status, 0) << headless.err;
  // What the line view is to write: the transcript's lines, each prompt without its mark and
  // with the answer echoed after it.
  std::vector<std::string> expected;
  std::vector<std::string> prompts;
  std::size_t answer = 0;
  for (std::string line : SplitLines(qv::test::ReadFile(transcript))) {
    if (line.starts_with(kPromptMark)) {
      line.erase(0, kPromptMark.size());
      prompts.push_back(line);
      ASSERT_LT(answer, kCylinder.size()) << line;
      if (!kCylinder[answer].empty()) line += " " + kCylinder[answer];
      ++answer;
    }
    expected.push_back(line);
  }
  ASSERT_EQ(answer, kCylinder.size());

  PtyRun run({}, "--display=lines");
  ASSERT_TRUE(run.Started());
  std::string seen;
  for (std::size_t i = 0; i < kCylinder.size(); ++i) {
    ASSERT_TRUE(run.ReadUntil(prompts[i], 20s, 50ms)) << Printable(run.Read());
    for (char c : kCylinder[i]) {
      run.Type(std::string(1, c));
      ASSERT_TRUE(run.ReadUntil(prompts[i] + " " + kCylinder[i], 20s, 0ms))
          << Printable(run.Read());
    }
    seen += run.Take();
    run.Type("\r");
  }
  ASSERT_TRUE(run.WaitForExit());
  seen += run.Take();
  EXPECT_EQ(run.Status(), 0);
  EXPECT_EQ(seen.find('\x1b'), std::string::npos) << Printable(seen);
  EXPECT_EQ(SplitLines(seen), expected) << Printable(seen);
  ExpectModesOfANewTerminal(run);
}

// Backspace at the end of the line goes back over the character; an edit inside the line
// writes the prompt again with the line as it now stands.
TEST(LinesView, EditsAreEchoedAsTheyChangeTheLine) {
  PtyRun run({}, "--display=lines");
  ASSERT_TRUE(run.Started());
  ASSERT_TRUE(run.ReadUntil("continue..."));
  run.Type("\r");
  ASSERT_TRUE(run.ReadUntil("Enter your choice now?"));
  run.Take();
  run.Type("3");
  ASSERT_TRUE(run.ReadUntil(" 3", 20s, 0ms));
  run.Type("4");
  ASSERT_TRUE(run.ReadUntil("4", 20s, 0ms));
  run.Type("\x7f");
  ASSERT_TRUE(run.ReadUntil("\b \b", 20s, 0ms)) << Printable(run.Read());
  run.Type("\x1b[H\x1b[2~");  // Home and Ins: the line is the same
  run.Type("5");
  ASSERT_TRUE(run.ReadUntil("\n         Enter your choice now? 53", 20s, 100ms))
      << Printable(run.Read());
  const std::string echoed = run.Take();
  EXPECT_EQ(echoed.find('\x1b'), std::string::npos) << Printable(echoed);
  run.Type("\x03");  // Ctrl+C: a break
  ASSERT_TRUE(run.ReadUntil("Hit any key to return to system"));
  run.Type("x");
  ASSERT_TRUE(run.WaitForExit());
  EXPECT_EQ(run.Status(), 0);
  ExpectModesOfANewTerminal(run);
}

// A signal that ends the program at a prompt gives the terminal back first.
TEST(LinesView, ASignalGivesTheTerminalBack) {
  for (int signal : {SIGTERM, SIGHUP}) {
    PtyRun run({}, "--display=lines");
    ASSERT_TRUE(run.Started());
    ASSERT_TRUE(run.ReadUntil("continue...", 20s, 0ms));
    ASSERT_EQ(kill(run.Pid(), signal), 0);
    ASSERT_TRUE(run.WaitForExit());
    EXPECT_EQ(run.Signal(), signal);
    ExpectModesOfANewTerminal(run);
  }
}

// Keys piped in: a line feed is Enter, and once they run out at a wait the run ends (status 3,
// as a key script's); nothing but lines is written.
TEST(LinesView, KeysFromAPipe) {
  const qv::test::ProgramRun run = qv::test::RunBinary({"--display=lines"}, "\n4\n2\n10\n");
  EXPECT_EQ(run.status, 3) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out.find('\x1b'), std::string::npos);
  EXPECT_NE(run.out.find("\n         There are 25.39999961853027 centimeters in 10 inches.\n"
                         "         Press the enter key to return to the main menu...\n"),
            std::string::npos)
      << run.out;
}

// Lines piped in with a carriage return before each line feed (as Windows writes them), or with
// carriage returns alone, type one Enter a line, as a key script's do: the same run as with line
// feeds.
TEST(LinesView, KeysFromAPipeWithOtherLineEnds) {
  const qv::test::ProgramRun lineFeeds = qv::test::RunBinary({"--display=lines"}, "\n4\n2\n10\n");
  ASSERT_NE(lineFeeds.out.find("There are 25.39999961853027 centimeters in 10 inches."),
            std::string::npos)
      << lineFeeds.out;
  for (const char* keys : {"\r\n4\r\n2\r\n10\r\n", "\r4\r2\r10\r"}) {
    const qv::test::ProgramRun run = qv::test::RunBinary({"--display=lines"}, keys);
    EXPECT_EQ(run.status, 3) << run.err;
    EXPECT_EQ(run.out, lineFeeds.out) << Printable(keys);
  }
}

}  // namespace
