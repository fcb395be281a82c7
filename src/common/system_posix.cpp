/*
 * The POSIX side of the system functions, thin layers over the C library whose file functions
 * return a raw descriptor, or -1 with errno left as the failing call set it. Every descriptor is
 * opened or duplicated close-on-exec in the same call, so there is no moment at which another
 * program could inherit it. Signal handling comes in two strengths: dispositions changed for the
 * whole process, and a mask changed for one thread while a single callback runs.
 */
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>

#include "common/system.h"

namespace qv {

std::vector<std::string> StartNativeProgram(int argc, char** argv) {
  std::signal(SIGXFSZ, SIG_IGN);
  // With an argc of 0 there is no program name to skip, and both ends of the range are argv: an
  // empty list.
  return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
}

bool StartedOnDesktop() {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
    const char* value = std::getenv(name);
    // A variable that is set but empty counts as not set.
    if (value != nullptr && *value != '\0') return true;
  }
  return false;
}

std::string DisplayOptionsHelp() {
  return R"(  --display=auto       a window if a desktop display (DISPLAY or WAYLAND_DISPLAY) is
                       available and the window display was built in, else the terminal
                       view if standard input and output are a terminal (the default)
  --display=window     the 640 x 480 screen in a window; in it Alt+Enter switches
                       full screen, Ctrl+F5 saves a screenshot in the pictures
                       directory (XDG_PICTURES_DIR, else the current one) and Ctrl+F6
                       copies the screen's text to the clipboard
  --display=terminal   the 80 x 30 text grid in this terminal, at least 80 x 24 (with
                       fewer than 30 lines: the rows up to the text cursor's)
  --display=lines      the screen as plain lines of text, for a screen reader or a
                       pipe: each row once finished, each prompt as the program waits
                       on it, what is typed echoed; no cursor addressing, colour or
                       frame; keys from standard input (never chosen by auto)
)";
}

int OpenToRead(const std::string& path) {
  return open(path.c_str(), O_RDONLY | O_CLOEXEC);
}

int DuplicateStandardInput() {
  // Takes the lowest free descriptor. It shares its file position with standard input, so reading
  // through one moves the other.
  return fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, 0);
}

int CreateUnnamedFile() {
  const char* dir = std::getenv("TMPDIR");
  if (dir == nullptr || *dir == '\0') dir = "/tmp";
  const int fd = open(dir, O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  // These three errors mean that the kernel or the file system does not know O_TMPFILE; any other,
  // such as a missing directory, is the caller's answer.
  if (fd >= 0 || (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)) return fd;
  // A file system without unnamed files: a named one, unlinked at once.
  std::string name = std::string(dir) + "/quadrivox-keys-XXXXXX";
  // mkostemp writes the name it chose over the X's in this string, which is how unlink below finds
  // the file.
  const int named = mkostemp(name.data(), O_CLOEXEC);
  if (named >= 0) unlink(name.c_str());
  return named;
}

std::string WhyNotAFile(const std::string&) {
  return {};  // a device or a FIFO is written into as it stands
}

int OpenToWrite(const std::string& path) {
  return open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
}

void IgnoreBrokenPipes() {
  std::signal(SIGPIPE, SIG_IGN);
}

void WithBrokenPipesHeld(const std::function<void()>& write) {
  // Put back however `write` ends.
  class Held {
   public:
    Held() {
      sigemptyset(&pipe_);
      sigaddset(&pipe_, SIGPIPE);
      pthread_sigmask(SIG_BLOCK, &pipe_, &old_);
    }
    ~Held() {
      sigset_t pending;
      // If SIGPIPE was already blocked before, a pending one is left for the caller. Otherwise it
      // must be taken before the old mask returns, or it would be delivered at that moment and
      // could end the program.
      if (sigismember(&old_, SIGPIPE) != 1 && sigpending(&pending) == 0 &&
          sigismember(&pending, SIGPIPE) == 1) {
        // A zero timeout: take the signal if it is there, never wait for it.
        const timespec now{};
        sigtimedwait(&pipe_, nullptr, &now);
      }
      pthread_sigmask(SIG_SETMASK, &old_, nullptr);
    }
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;

   private:
    sigset_t pipe_;
    sigset_t old_;
  };
  Held held;
  write();
}

}  // namespace qv
