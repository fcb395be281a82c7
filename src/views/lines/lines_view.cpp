// The line view: the screen as the lines a reader is told (console/screen/reading.h), written to
// standard output one after another, for a screen reader or a pipe. Each finished row once, the
// prompt when the program begins to wait on it, what is typed echoed after it. No escape
// sequence, no colour, no frame: the terminal's own scrolling and a screen reader's own review
// are all there is. Keys are read from standard input in the terminal's normal mode and decoded
// as the terminal view decodes them.
//
// The terminal is given back exactly as it was at every way out: its modes are saved first, and
// the terminal view's signal handlers (terminal_signals.h) put them back for every signal that
// would end the program.

#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "common/write_all.h"
#include "console/run_error.h"
#include "views/lines/lines_view_base.h"
#include "views/terminal/terminal_signals.h"
#include "views/views.h"

namespace qv {
namespace {

class LinesView final : public LinesViewBase {
 public:
  ~LinesView() override { Restore(); }

 private:
  bool Open(const Screen& screen) override;
  void Close() override;
  void ReadInput(KeyBuffer* keys) override;
  void Block(std::optional<std::chrono::milliseconds> timeout) override;
  void ForgetTypeAhead() override;
  void Write(const std::string& text) override;
  bool ReadAvailable(std::string& into) override;
  bool AwaitInput(std::chrono::milliseconds delay) override;

  bool terminal_ = false;  // standard input is a terminal, whose modes are set
};

bool LinesView::Open(const Screen& screen) {
  Bind(screen, isatty(STDOUT_FILENO) != 0);
  terminal_ = terminal::SaveTerminalModes(STDIN_FILENO);
  // Nothing to write at a signal: only the modes go back.
  terminal::SetRestoreText("");
  terminal::InstallSignalHandlers();
  if (terminal_) {
    termios modes{};
    tcgetattr(STDIN_FILENO, &modes);
    // Keys one at a time, unechoed; Ctrl+C, Ctrl+S, Ctrl+Z and Ctrl+\ are keys for the editor,
    // and Enter (13) stays apart from Ctrl+J (10). Output keeps its processing, so that a line
    // end returns the carriage.
    modes.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ISIG | IEXTEN);
    modes.c_iflag &= ~static_cast<tcflag_t>(ICRNL | INLCR | IGNCR | IXON | ISTRIP);
    modes.c_cc[VMIN] = 1;
    modes.c_cc[VTIME] = 0;
    tcsetattr(STDIN_FILENO, TCSADRAIN, &modes);
  }
  return true;
}

void LinesView::Close() {
  // The shell's prompt comes on a line of its own.
  EndPromptLine();
  if (terminal_) terminal::RestoreTerminalModes();
  terminal::RemoveSignalHandlers();
  terminal_ = false;
}

void LinesView::Write(const std::string& text) {
  // A reader that has gone (EPIPE) ends the run by SIGPIPE, through the handler that gives the
  // terminal back.
  WriteAll(STDOUT_FILENO, text.data(), text.size());
}

bool LinesView::ReadAvailable(std::string& into) {
  char buffer[256];
  for (;;) {
    pollfd in{STDIN_FILENO, POLLIN, 0};
    if (poll(&in, 1, 0) <= 0 || (in.revents & (POLLIN | POLLHUP)) == 0) return true;
    const ssize_t n = read(STDIN_FILENO, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    into.append(buffer, static_cast<std::size_t>(n));
  }
}

bool LinesView::AwaitInput(std::chrono::milliseconds delay) {
  pollfd in{STDIN_FILENO, POLLIN, 0};
  return poll(&in, 1, static_cast<int>(delay.count())) > 0;
}

void LinesView::ReadInput(KeyBuffer* keys) {
  if (terminal::TakeInterrupt() && keys != nullptr) keys->RequestBreak();
  TakeByteKeys(keys, !terminal_);
}

void LinesView::Block(std::optional<std::chrono::milliseconds> timeout) {
  // A wait for a key that can never come ends the run: the terminal has gone away (as in the
  // terminal view), or the keys piped in ran out (as a key script's do).
  EndWhenNoKeyCanCome(timeout, terminal_ ? 0 : 3);
  timespec limit{};
  if (timeout) {
    limit.tv_sec = static_cast<time_t>(timeout->count() / 1000);
    limit.tv_nsec = static_cast<long>(timeout->count() % 1000) * 1000000;
  }
  // Standard input at its end would be readable at once, every time: then only the break.
  const int wake = terminal::WakeDescriptor();
  pollfd fds[2] = {{wake, POLLIN, 0}, {InputEnded() ? -1 : STDIN_FILENO, POLLIN, 0}};
  const int ready = ppoll(fds, 2, timeout ? &limit : nullptr, nullptr);
  if (ready < 0 && errno != EINTR) throw ProgramEnd{0};
  if (ready > 0 && (fds[1].revents & (POLLERR | POLLNVAL)) != 0) throw ProgramEnd{0};
}

void LinesView::ForgetTypeAhead() {
  ForgetBytes();
  terminal::TakeInterrupt();
}

}  // namespace

std::unique_ptr<View> MakeLinesView(std::string&) {
  return std::make_unique<LinesView>();
}

}  // namespace qv
