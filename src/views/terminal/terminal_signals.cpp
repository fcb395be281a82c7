// The terminal view's signal handlers and the plain data they read to give the terminal back.

#include "views/terminal/terminal_signals.h"

#include <fcntl.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstddef>
#include <string>
#include <utility>

namespace qv::terminal {

namespace {

// ---- What the signal handlers use: plain data, set up before they are installed ----
volatile std::sig_atomic_t gBreakSignal = 0;
int gWakePipe[2] = {-1, -1};
struct termios gSavedTermios;
int gSavedFd = -1;  // the terminal whose modes those are; -1: none saved
// The restore text lives in a string sized when it is captured; the handler reads these two.
std::string gRestoreStorage;
const char* volatile gRestoreText = nullptr;
volatile std::size_t gRestoreLength = 0;

// Whether a signal's default action ends the program, and the terminal view takes it: every
// signal but those whose default is to be ignored (SIGCHLD, SIGURG, SIGWINCH), to stop
// (SIGSTOP, SIGTSTP, SIGTTIN, SIGTTOU) or to continue (SIGCONT); and not SIGKILL, which no
// handler can take, nor SIGINT, the break request. Every other signal, the real-time ones and
// those a system adds among them, ends a program that has not taken it.
bool EndsTheProgram(int signal) {
  switch (signal) {
    case SIGCHLD:
    case SIGURG:
    case SIGWINCH:
    case SIGSTOP:
    case SIGTSTP:
    case SIGTTIN:
    case SIGTTOU:
    case SIGCONT:
    case SIGKILL:
    case SIGINT:
      return false;
    default:
      return true;
  }
}

// A fault the processor raises again when its handler returns (to the faulting instruction).
bool RepeatsOnReturn(int signal) {
  return signal == SIGSEGV || signal == SIGBUS || signal == SIGFPE || signal == SIGILL;
}

// The highest signal number there is, plus one.
constexpr int kSignalCount = NSIG;
// What each signal did before the terminal view took it, by number; whether it took it. The
// ending signals are handled on a stack of their own, so that even a crash by stack overflow
// gives the terminal back.
std::array<struct sigaction, kSignalCount> gPreviousActions{};
std::array<bool, kSignalCount> gTaken{};
alignas(16) char gSignalStack[64 * 1024];

extern "C" void OnInterrupt(int) {
  const int savedErrno = errno;
  gBreakSignal = 1;
  if (gWakePipe[1] >= 0) {
    const char byte = 1;
    ssize_t written = write(gWakePipe[1], &byte, 1);
    (void)written;  // a full pipe already wakes the reader
  }
  errno = savedErrno;
}

extern "C" void OnTerminate(int signal, siginfo_t* info, void*) {
  const char* text = gRestoreText;
  const std::size_t length = gRestoreLength;
  std::size_t done = 0;
  while (text != nullptr && done < length) {
    ssize_t written = write(STDOUT_FILENO, text + done, length - done);
    if (written <= 0) break;
    done += static_cast<std::size_t>(written);
  }
  if (gSavedFd >= 0) tcsetattr(gSavedFd, TCSADRAIN, &gSavedTermios);
  // A fault the processor raised happens again on return: then whoever handled it before (the
  // default, or a sanitizer that reports it) sees it where it happened.
  if (RepeatsOnReturn(signal) && info != nullptr && info->si_code > 0 && signal > 0 &&
      signal < kSignalCount) {
    sigaction(signal, &gPreviousActions[static_cast<std::size_t>(signal)], nullptr);
    return;
  }
  // End the way the signal ends a program, so that whoever waits for us sees which one it was.
  struct sigaction byDefault {};
  byDefault.sa_handler = SIG_DFL;
  sigemptyset(&byDefault.sa_mask);
  sigaction(signal, &byDefault, nullptr);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signal);
  sigprocmask(SIG_UNBLOCK, &only, nullptr);
  raise(signal);
  _exit(128 + signal);
}

// What SIGINT and the signal stack were before the handlers were installed.
struct sigaction gOldInterrupt {};
stack_t gOldSignalStack{};
bool gSignalStackSet = false;

}  // namespace

bool SaveTerminalModes(int fd) {
  gSavedFd = -1;
  if (tcgetattr(fd, &gSavedTermios) != 0) return false;
  gSavedFd = fd;
  return true;
}

void RestoreTerminalModes() {
  if (gSavedFd >= 0) tcsetattr(gSavedFd, TCSADRAIN, &gSavedTermios);
}

void SetRestoreText(std::string text) {
  // No handler is installed yet: nothing reads the text while it changes.
  gRestoreLength = 0;
  gRestoreStorage = std::move(text);
  gRestoreText = gRestoreStorage.data();
  gRestoreLength = gRestoreStorage.size();
}

void InstallSignalHandlers() {
  gBreakSignal = 0;
  if (gWakePipe[0] < 0 && pipe(gWakePipe) == 0) {
    for (int fd : gWakePipe) {
      fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
      fcntl(fd, F_SETFD, FD_CLOEXEC);
    }
  }
  struct sigaction interrupt {};
  interrupt.sa_handler = OnInterrupt;
  sigemptyset(&interrupt.sa_mask);
  interrupt.sa_flags = SA_RESTART;
  sigaction(SIGINT, &interrupt, &gOldInterrupt);

  stack_t stack{};
  stack.ss_sp = gSignalStack;
  stack.ss_size = sizeof gSignalStack;
  gSignalStackSet = sigaltstack(&stack, &gOldSignalStack) == 0;

  struct sigaction terminate {};
  terminate.sa_sigaction = OnTerminate;
  sigemptyset(&terminate.sa_mask);
  for (int signal = 1; signal < kSignalCount; ++signal) {
    if (EndsTheProgram(signal)) sigaddset(&terminate.sa_mask, signal);
  }
  terminate.sa_flags = SA_SIGINFO | SA_ONSTACK;
  for (int signal = 1; signal < kSignalCount; ++signal) {
    const auto i = static_cast<std::size_t>(signal);
    struct sigaction& previous = gPreviousActions[i];
    // The C library keeps a few numbers for itself: it refuses them here, and they stay its.
    gTaken[i] = EndsTheProgram(signal) && sigaction(signal, nullptr, &previous) == 0 &&
                // A signal ignored by whoever started us (nohup, a shell's background job, a
                // file-size limit the program meets as a failed write) stays ignored: it never
                // ends the program.
                !(previous.sa_handler == SIG_IGN && (previous.sa_flags & SA_SIGINFO) == 0) &&
                sigaction(signal, &terminate, nullptr) == 0;
  }
}

void RemoveSignalHandlers() {
  sigaction(SIGINT, &gOldInterrupt, nullptr);
  for (int signal = 1; signal < kSignalCount; ++signal) {
    const auto i = static_cast<std::size_t>(signal);
    if (gTaken[i]) sigaction(signal, &gPreviousActions[i], nullptr);
    gTaken[i] = false;
  }
  if (gSignalStackSet) sigaltstack(&gOldSignalStack, nullptr);
  gSignalStackSet = false;
  for (int& fd : gWakePipe) {
    if (fd >= 0) close(fd);
    fd = -1;
  }
  gBreakSignal = 0;
}

bool TakeInterrupt() {
  if (!gBreakSignal) return false;
  gBreakSignal = 0;
  char drain[64];
  while (gWakePipe[0] >= 0 && read(gWakePipe[0], drain, sizeof drain) > 0) {
  }
  return true;
}

int WakeDescriptor() {
  return gWakePipe[0];
}

}  // namespace qv::terminal
