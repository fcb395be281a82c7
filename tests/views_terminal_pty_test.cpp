// The terminal view's output stream, read from the master side of a pseudo-terminal: what a
// typed character costs, the cursor shape escape sent when the editor's insert mode changes,
// and what a terminfo entry that does not fit is used for.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "end_to_end.h"
#include "file_size_limit.h"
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

// The terminal given back: the alternate screen left in what the program wrote last, and the
// modes as they were before it started.
void ExpectTerminalGivenBack(PtyRun& run, const std::string& end) {
  EXPECT_NE(end.find("\x1b[?1049l"), std::string::npos) << Printable(end);
  qv::test::ExpectModesOfANewTerminal(run);
}

// The signals whose default action ends a program, found by sending each to a child that
// leaves it at its default; only those a program can take (not SIGKILL or SIGSTOP, nor the
// few the C library keeps for itself), and not SIGINT, the break request.
std::vector<int> SignalsThatEndAProgram() {
  std::vector<int> ending;
  for (int signal = 1; signal < NSIG; ++signal) {
    struct sigaction current {};
    if (signal == SIGKILL || signal == SIGSTOP || signal == SIGINT ||
        sigaction(signal, nullptr, &current) != 0) {
      continue;
    }
    int ready[2];
    if (pipe(ready) != 0) continue;
    const pid_t child = fork();
    if (child == 0) {
      ::signal(signal, SIG_DFL);
      sigset_t none;
      sigemptyset(&none);
      sigprocmask(SIG_SETMASK, &none, nullptr);
      const rlimit noCore{0, 0};
      setrlimit(RLIMIT_CORE, &noCore);
      const char byte = 1;
      if (write(ready[1], &byte, 1) != 1) _exit(1);
      for (;;) pause();
    }
    close(ready[1]);
    char byte = 0;
    const bool started = child > 0 && read(ready[0], &byte, 1) == 1;
    close(ready[0]);
    if (!started) continue;
    kill(child, signal);
    int status = 0;
    pid_t ended = 0;
    for (int i = 0; i < 50 && ended == 0; ++i) {
      ended = waitpid(child, &status, WNOHANG | WUNTRACED);
      if (ended == 0) usleep(10000);
    }
    if (ended == child && WIFSIGNALED(status) && WTERMSIG(status) == signal) {
      ending.push_back(signal);
      continue;
    }
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
  }
  return ending;
}

TEST(TerminalSignals, EverySignalWhoseDefaultEndsTheProgramGivesTheTerminalBack) {
  const std::vector<int> signals = SignalsThatEndAProgram();
  // Among them at least the usual ones and those a list made by hand had left out (not the
  // highest real-time one, which an emulator keeps for itself).
  for (int named : {SIGTERM, SIGHUP, SIGQUIT, SIGSEGV, SIGABRT, SIGXCPU, SIGVTALRM, SIGPROF, SIGSYS,
                    SIGTRAP, SIGPWR, SIGXFSZ, SIGRTMIN}) {
    EXPECT_NE(std::find(signals.begin(), signals.end(), named), signals.end()) << named;
  }
  // One program a signal, all at the prompt at once.
  std::vector<std::unique_ptr<PtyRun>> runs;
  for (std::size_t i = 0; i < signals.size(); ++i) {
    runs.push_back(std::make_unique<PtyRun>(std::vector<std::string>{}));
  }
  for (std::size_t i = 0; i < signals.size(); ++i) {
    const int signal = signals[i];
    PtyRun& run = *runs[i];
    SCOPED_TRACE(std::string(strsignal(signal)) + " (" + std::to_string(signal) + ")");
    ASSERT_TRUE(run.Started());
    ASSERT_TRUE(run.ReadUntil("continue...", 20s, 0ms)) << Printable(run.Take());
    run.Take();
    ASSERT_EQ(kill(run.Pid(), signal), 0);
    if (signal == SIGXFSZ) {
      // Ignored from the start: a file-size limit is met as a write that fails.
      run.ReadUntil("\x01never", 300ms);
      ASSERT_TRUE(run.Running());
      run.Type("\r9\r\r");
      ASSERT_TRUE(run.WaitForExit());
      EXPECT_EQ(run.Status(), 0);
    } else {
      ASSERT_TRUE(run.WaitForExit());
      EXPECT_EQ(run.Signal(), signal) << "status " << run.Status();
    }
    ExpectTerminalGivenBack(run, run.Take());
  }
}

TEST(TerminalSignals, AFileSizeLimitIsAWriteThatFailsAndTheTerminalIsGivenBack) {
  qv::test::ScratchDir dir;
  const std::string transcript = dir.File("t.txt");
  std::unique_ptr<PtyRun> run;
  {
    const qv::test::FileSizeLimit limit(100);
    ASSERT_TRUE(limit.Set());
    run = std::make_unique<PtyRun>(
        std::vector<std::string>{}, "--display=terminal",
        std::vector<std::string>{"--keys=\n9\n\n", "--transcript=" + transcript});
  }
  ASSERT_TRUE(run->Started());
  ASSERT_TRUE(run->WaitForExit()) << Printable(run->Read());
  EXPECT_EQ(run->Status(), 2) << "signal " << run->Signal();
  const std::string end = run->Take();
  const std::string line =
      "quadrivox: cannot write the transcript " + transcript + ": File too large";
  EXPECT_NE(end.find(line), std::string::npos) << Printable(end);
  EXPECT_LT(end.find("\x1b[?1049l"), end.find(line)) << "the message after the terminal is back";
  ExpectTerminalGivenBack(*run, end);
}

}  // namespace
