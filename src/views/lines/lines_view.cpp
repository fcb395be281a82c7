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
#include <string>

#include "common/write_all.h"
#include "console/run_error.h"
#include "console/screen/reading.h"
#include "views/lines/line_keys.h"
#include "views/terminal/terminal_signals.h"
#include "views/view_skeleton.h"
#include "views/views.h"

namespace qv {
namespace {

// How long the rest of an escape sequence may take to arrive (as ncurses' escape delay).
constexpr std::chrono::milliseconds kEscapeDelay{25};
// Between waits the echo keeps up with what is typed at this rate.
constexpr std::chrono::milliseconds kEchoInterval{40};

class LinesView final : public ViewSkeleton {
 public:
  LinesView() : ViewSkeleton(kEchoInterval) {}
  ~LinesView() override { Restore(); }

  // The terminal's bell is a control character, not a sequence.
  void Bell() override { Write("\a"); }
  bool Speaks() const override { return true; }
  void Say(const SpokenLine& line) override;

 private:
  bool Open(const Screen& screen) override;
  void Close() override;
  void ReadInput(KeyBuffer* keys) override;
  // Echoes what the line being edited gained since the last time.
  void Present(const Frame& frame) override;
  void Block(std::optional<std::chrono::milliseconds> timeout) override;
  void ForgetTypeAhead() override;

  void Write(const std::string& text);
  // Ends the prompt's line, when one is open.
  void EndPromptLine();
  void EchoPrompt();
  // Reads what standard input has; false at its end.
  bool ReadAvailable();

  bool terminal_ = false;  // standard input is a terminal, whose modes are set
  bool outputIsTerminal_ = false;
  const Screen* screen_ = nullptr;
  std::string pending_;  // bytes read and not yet decoded (a sequence cut off)
  bool inputEnded_ = false;
  // The prompt's line: open while nothing has ended it, with the prompt and what was echoed.
  bool promptOpen_ = false;
  std::string prompt_;
  std::string echoed_;  // UTF-8
  std::uint64_t question_ = 0;
};

bool LinesView::Open(const Screen& screen) {
  screen_ = &screen;
  outputIsTerminal_ = isatty(STDOUT_FILENO) != 0;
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

void LinesView::EndPromptLine() {
  if (!promptOpen_) return;
  promptOpen_ = false;
  Write("\n");
}

void LinesView::Say(const SpokenLine& line) {
  EndPromptLine();
  if (line.kind == SpokenLine::Kind::Row) {
    Write(line.text + "\n");
    return;
  }
  // The prompt's row as it stands, without the blank after "?": written back when the first
  // character is echoed, so that the line holds nothing but the row and what was typed.
  prompt_ = line.text;
  echoed_.clear();
  promptOpen_ = true;
  question_ = screen_ != nullptr ? screen_->Asking().number : 0;
  Write(prompt_);
}

void LinesView::EchoPrompt() {
  const Question& q = screen_->Asking();
  if (!promptOpen_ || !q.open || q.number != question_) return;
  const std::string typed = Cp437ToUtf8(q.text);
  if (typed == echoed_) return;
  // The blank between the prompt and the answer, as the row has it.
  const std::string separator = echoed_.empty() && !typed.empty() ? " " : "";
  if (typed.starts_with(echoed_)) {
    Write(separator + typed.substr(echoed_.size()));
  } else if (outputIsTerminal_ && echoed_.starts_with(typed) && !typed.empty()) {
    // Erased at the end: back over it, as a terminal's own line editing does.
    std::string back;
    for (std::size_t i = typed.size(); i < echoed_.size(); ++i) {
      // One step back for each character, not each byte.
      if ((static_cast<unsigned char>(echoed_[i]) & 0xC0) != 0x80) back += "\b \b";
    }
    Write(back);
  } else {
    // Changed elsewhere: the prompt again, with the line as it now stands.
    Write("\n" + prompt_ + (typed.empty() ? "" : " " + typed));
  }
  echoed_ = typed;
}

void LinesView::Present(const Frame& frame) {
  screen_ = &frame.screen;
  EchoPrompt();
}

bool LinesView::ReadAvailable() {
  char buffer[256];
  for (;;) {
    pollfd in{STDIN_FILENO, POLLIN, 0};
    if (poll(&in, 1, 0) <= 0 || (in.revents & (POLLIN | POLLHUP)) == 0) return true;
    const ssize_t n = read(STDIN_FILENO, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    pending_.append(buffer, static_cast<std::size_t>(n));
  }
}

void LinesView::ReadInput(KeyBuffer* keys) {
  if (terminal::TakeInterrupt() && keys != nullptr) keys->RequestBreak();
  if (!inputEnded_ && !ReadAvailable()) inputEnded_ = true;
  lines::DecodedInput decoded = lines::DecodeTerminalInput(pending_, inputEnded_);
  if (decoded.used < pending_.size() && !inputEnded_) {
    // A sequence cut off: the rest comes at once or not at all (then it was Esc).
    pollfd in{STDIN_FILENO, POLLIN, 0};
    if (poll(&in, 1, static_cast<int>(kEscapeDelay.count())) > 0 && !ReadAvailable()) {
      inputEnded_ = true;
    }
    decoded = lines::DecodeTerminalInput(pending_, true);
  }
  pending_.erase(0, decoded.used);
  if (keys == nullptr) return;  // a pause drops what is typed during it
  if (!terminal_) {
    // Lines piped in end in line feeds; from a terminal, Enter is a carriage return and a line
    // feed is Ctrl+J.
    for (terminal::Input& in : decoded.inputs) {
      if (!in.isKeyCode && in.value == '\n') in.value = '\r';
    }
  }
  for (Key k : terminal::DecodeKeys(decoded.inputs, lines::ModifiedKeyCodes())) keys->Push(k);
}

void LinesView::Block(std::optional<std::chrono::milliseconds> timeout) {
  // A wait for a key that can never come ends the run: the terminal has gone away (as in the
  // terminal view), or the keys piped in ran out (as a key script's do).
  if (inputEnded_ && !timeout) throw ProgramEnd{terminal_ ? 0 : 3};
  timespec limit{};
  if (timeout) {
    limit.tv_sec = static_cast<time_t>(timeout->count() / 1000);
    limit.tv_nsec = static_cast<long>(timeout->count() % 1000) * 1000000;
  }
  // Standard input at its end would be readable at once, every time: then only the break.
  const int wake = terminal::WakeDescriptor();
  pollfd fds[2] = {{wake, POLLIN, 0}, {inputEnded_ ? -1 : STDIN_FILENO, POLLIN, 0}};
  const int ready = ppoll(fds, 2, timeout ? &limit : nullptr, nullptr);
  if (ready < 0 && errno != EINTR) throw ProgramEnd{0};
  if (ready > 0 && (fds[1].revents & (POLLERR | POLLNVAL)) != 0) throw ProgramEnd{0};
}

void LinesView::ForgetTypeAhead() {
  pending_.clear();
  terminal::TakeInterrupt();
}

}  // namespace

std::unique_ptr<View> MakeLinesView(std::string&) {
  return std::make_unique<LinesView>();
}

}  // namespace qv
