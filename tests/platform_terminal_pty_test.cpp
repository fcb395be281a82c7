// The terminal view's output stream, read from the master side of a pseudo-terminal: what a
// typed character costs, and the cursor shape escape sent when the editor's insert mode changes.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <string>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// The program on the slave side of a pty of 80 x 30, with the given terminal type.
class PtyRun {
 public:
  explicit PtyRun(const std::string& term) {
    master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) return;
    const char* slaveName = ptsname(master_);
    if (slaveName == nullptr) return;
    const std::string slave = slaveName;
    pid_ = fork();
    if (pid_ == 0) {
      setsid();
      const int fd = open(slave.c_str(), O_RDWR);
      if (fd < 0) _exit(126);
      ioctl(fd, TIOCSCTTY, 0);
      const winsize size{30, 80, 0, 0};
      ioctl(fd, TIOCSWINSZ, &size);
      dup2(fd, 0);
      dup2(fd, 1);
      dup2(fd, 2);
      if (fd > 2) close(fd);
      setenv("TERM", term.c_str(), 1);
      setenv("LC_ALL", "C.UTF-8", 1);
      execl(QV_BINARY, QV_BINARY, "--display=terminal", static_cast<char*>(nullptr));
      _exit(127);
    }
  }
  ~PtyRun() {
    if (pid_ > 0 && !exited_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (master_ >= 0) close(master_);
  }
  bool Started() const { return pid_ > 0; }

  void Type(const std::string& bytes) const {
    ssize_t written = write(master_, bytes.data(), bytes.size());
    (void)written;
  }

  // Reads until `wanted` has appeared in what was read since the last Take (or `limit` has
  // passed), then whatever follows within a short quiet spell; true when it appeared.
  bool ReadUntil(const std::string& wanted, std::chrono::milliseconds limit = 20s) {
    const auto end = Clock::now() + limit;
    bool seen = false;
    auto quietUntil = Clock::time_point::max();
    for (;;) {
      if (!seen && fresh_.find(wanted) != std::string::npos) {
        seen = true;
        quietUntil = Clock::now() + 200ms;
      }
      const auto now = Clock::now();
      const auto stop = seen ? quietUntil : end;
      if (now >= stop) return seen;
      pollfd p{master_, POLLIN, 0};
      const int wait = static_cast<int>(
          std::chrono::duration_cast<std::chrono::milliseconds>(stop - now).count() + 1);
      if (poll(&p, 1, wait) <= 0) continue;
      char buffer[4096];
      const ssize_t n = read(master_, buffer, sizeof buffer);
      if (n <= 0) return seen;  // the program has gone and closed the pty
      fresh_.append(buffer, static_cast<std::size_t>(n));
      if (seen) quietUntil = Clock::now() + 200ms;
    }
  }
  // What was read since the last Take.
  std::string Take() {
    std::string out;
    out.swap(fresh_);
    return out;
  }

  bool WaitForExit() {
    const auto end = Clock::now() + 20s;
    while (Clock::now() < end) {
      ReadUntil("\x01never", 100ms);  // keep the pty drained
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        exited_ = true;
        status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return true;
      }
    }
    return false;
  }
  int Status() const { return status_; }

 private:
  int master_ = -1;
  pid_t pid_ = -1;
  bool exited_ = false;
  int status_ = -1;
  std::string fresh_;
};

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
    PtyRun run(term);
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
  PtyRun run("xterm-256color");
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
  // The end: the terminal's own cursor style back, the alternate screen left.
  run.Type("9\r\r");
  ASSERT_TRUE(run.WaitForExit());
  EXPECT_EQ(run.Status(), 0);
  const std::string end = run.Take();
  EXPECT_NE(end.find("\x1b[2 q"), std::string::npos) << Printable(end);
  EXPECT_NE(end.find("\x1b[?1049l"), std::string::npos) << Printable(end);
  EXPECT_EQ(end.find("\x1b[1 q", end.find("\x1b[2 q")), std::string::npos)
      << "nothing changes the style after it is given back: " << Printable(end);
}

}  // namespace
