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
// The restore text lives in a string sized when it is captured; the handler reads these two.
std::string gRestoreStorage;
const char* volatile gRestoreText = nullptr;
volatile std::size_t gRestoreLength = 0;

// The signals that end the program (by default) and that the terminal view catches. They are
// handled on a stack of their own, so that even a crash by stack overflow gives the terminal
// back.
struct EndingSignal {
  int number;
  bool crash;
};
constexpr std::array<EndingSignal, 12> kEndingSignals{{
    {SIGTERM, false},
    {SIGHUP, false},
    {SIGQUIT, false},
    {SIGUSR1, false},
    {SIGUSR2, false},
    {SIGALRM, false},
    {SIGPIPE, false},
    {SIGSEGV, true},
    {SIGBUS, true},
    {SIGFPE, true},
    {SIGILL, true},
    {SIGABRT, true},
}};
// What each signal did before the terminal view took it, in the order of kEndingSignals.
std::array<struct sigaction, kEndingSignals.size()> gPreviousActions{};
std::array<bool, kEndingSignals.size()> gTaken{};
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
  tcsetattr(STDOUT_FILENO, TCSADRAIN, &gSavedTermios);
  for (std::size_t i = 0; i < kEndingSignals.size(); ++i) {
    // A fault the processor raised happens again on return: then whoever handled it before
    // (the default, or a sanitizer that reports it) sees it where it happened.
    if (kEndingSignals[i].number == signal && kEndingSignals[i].crash && info != nullptr &&
        info->si_code > 0) {
      sigaction(signal, &gPreviousActions[i], nullptr);
      return;
    }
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

bool SaveTerminalModes() {
  return tcgetattr(STDOUT_FILENO, &gSavedTermios) == 0;
}

void RestoreTerminalModes() {
  tcsetattr(STDOUT_FILENO, TCSADRAIN, &gSavedTermios);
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
  for (const EndingSignal& s : kEndingSignals) sigaddset(&terminate.sa_mask, s.number);
  terminate.sa_flags = SA_SIGINFO | SA_ONSTACK;
  for (std::size_t i = 0; i < kEndingSignals.size(); ++i) {
    struct sigaction& previous = gPreviousActions[i];
    gTaken[i] = sigaction(kEndingSignals[i].number, nullptr, &previous) == 0 &&
                // A signal ignored by whoever started us (nohup, a shell's background job)
                // stays ignored: it never ends the program.
                !(previous.sa_handler == SIG_IGN && (previous.sa_flags & SA_SIGINFO) == 0) &&
                sigaction(kEndingSignals[i].number, &terminate, nullptr) == 0;
  }
}

void RemoveSignalHandlers() {
  sigaction(SIGINT, &gOldInterrupt, nullptr);
  for (std::size_t i = 0; i < kEndingSignals.size(); ++i) {
    if (gTaken[i]) sigaction(kEndingSignals[i].number, &gPreviousActions[i], nullptr);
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
