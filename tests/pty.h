#pragma once
// Running the program on the slave side of a pseudo-terminal and reading what it writes, for
// the tests of the terminal view's output and of the display choice.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

namespace qv::test {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// The modes a new terminal has, which the program found and must give back.
inline bool NewTerminalModes(termios& modes) {
  const int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  const bool ok = master >= 0 && tcgetattr(master, &modes) == 0;
  if (master >= 0) close(master);
  return ok;
}

// The program on the slave side of an 80 x 30 pty: no desktop display, TERM=xterm-256color and
// a UTF-8 locale, then the environment assignments of `env` ("NAME=value"); `display` and
// `args` are its arguments. It starts with every signal as a user's shell gives it (default,
// unblocked), and makes no core file when a test ends it by a signal.
class PtyRun {
 public:
  explicit PtyRun(const std::vector<std::string>& env, const char* display = "--display=terminal",
                  const std::vector<std::string>& args = {}) {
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
      unsetenv("DISPLAY");
      unsetenv("WAYLAND_DISPLAY");
      setenv("TERM", "xterm-256color", 1);
      setenv("LC_ALL", "C.UTF-8", 1);
      for (const std::string& e : env) putenv(const_cast<char*>(e.c_str()));
      for (int signal = 1; signal < NSIG; ++signal) ::signal(signal, SIG_DFL);
      sigset_t none;
      sigemptyset(&none);
      sigprocmask(SIG_SETMASK, &none, nullptr);
      const rlimit noCore{0, 0};
      setrlimit(RLIMIT_CORE, &noCore);
      std::vector<char*> argv{const_cast<char*>(QV_BINARY), const_cast<char*>(display)};
      for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      execv(QV_BINARY, argv.data());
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
  pid_t Pid() const { return pid_; }

  void Type(const std::string& bytes) const {
    ssize_t written = write(master_, bytes.data(), bytes.size());
    (void)written;
  }

  // Reads until `wanted` has appeared in what was read since the last Take (or `limit` has
  // passed), then whatever follows within a `quiet` spell; true when it appeared.
  bool ReadUntil(const std::string& wanted, std::chrono::milliseconds limit = 20s,
                 std::chrono::milliseconds quiet = 200ms) {
    const auto end = Clock::now() + limit;
    bool seen = false;
    auto quietUntil = Clock::time_point::max();
    for (;;) {
      if (!seen && fresh_.find(wanted) != std::string::npos) {
        seen = true;
        quietUntil = Clock::now() + quiet;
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
      if (seen) quietUntil = Clock::now() + quiet;
    }
  }
  // What was read since the last Take, left in place.
  const std::string& Read() const { return fresh_; }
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
        Ended(status);
        return true;
      }
    }
    return false;
  }
  // The exit status (-1 when a signal ended it), and the signal that ended it (0 when none).
  int Status() const { return status_; }
  int Signal() const { return signal_; }
  // Whether it is still running (when it is not, its end is taken as WaitForExit takes it).
  bool Running() {
    if (exited_) return false;
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) != pid_) return true;
    Ended(status);
    return false;
  }
  // The terminal's modes (the pty's, which both sides share).
  bool Modes(termios& modes) const { return tcgetattr(master_, &modes) == 0; }

 private:
  void Ended(int status) {
    exited_ = true;
    status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    signal_ = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  }

  int master_ = -1;
  pid_t pid_ = -1;
  bool exited_ = false;
  int status_ = -1;
  int signal_ = 0;
  std::string fresh_;
};

// The terminal given back: the modes of the pty `run` used are those of a new terminal, as the
// program found them.
inline void ExpectModesOfANewTerminal(const PtyRun& run) {
  termios before{}, after{};
  ASSERT_TRUE(NewTerminalModes(before));
  ASSERT_TRUE(run.Modes(after));
  EXPECT_EQ(after.c_iflag, before.c_iflag);
  EXPECT_EQ(after.c_oflag, before.c_oflag);
  EXPECT_EQ(after.c_lflag, before.c_lflag);
  EXPECT_EQ(after.c_cflag, before.c_cflag);
}

}  // namespace qv::test
