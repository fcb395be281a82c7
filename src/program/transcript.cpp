// The dump sinks and the transcript.

#include "program/transcript.h"

#include <pthread.h>
#include <signal.h>

#include <cstddef>

#include "console/screen/screen_text.h"

namespace qv {

void StreamDumpSink::Dump(const Screen& screen) {
  if (held_) {
    text_ += ScreenText(screen);
    return;
  }
  out_ << ScreenText(screen);
  out_.flush();
}

void StreamDumpSink::Write(std::string_view text) {
  if (held_) {
    text_ += text;
    return;
  }
  out_ << text;
}

void StreamDumpSink::Flush() {
  if (!held_) out_.flush();
}

void StreamDumpSink::Release() {
  held_ = false;
  if (text_.empty()) return;
  out_ << text_;
  out_.flush();
  text_.clear();
}

std::string TranscriptLine(const Screen& screen, int row) {
  std::string line;
  std::size_t kept = 0;  // length up to the last character that is not a blank
  for (int column = 1; column <= kTextColumns; ++column) {
    const CellReading cell = ReadCell(screen, row, column);
    const char32_t c = cell.isText ? cell.character : U' ';
    AppendUtf8(line, c);
    if (c != U' ') kept = line.size();
  }
  line.resize(kept);
  return line;
}

namespace {

// While it lives, SIGPIPE is held back, and one that came meanwhile is taken: a transcript
// whose reader has gone then fails as a write (reported when the run ends) instead of ending
// the program; the terminal view, which owns standard output, takes SIGPIPE to die by it.
class PipeSignalHeld {
 public:
  PipeSignalHeld() {
    sigemptyset(&pipe_);
    sigaddset(&pipe_, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe_, &old_);
  }
  ~PipeSignalHeld() {
    sigset_t pending;
    if (sigismember(&old_, SIGPIPE) != 1 && sigpending(&pending) == 0 &&
        sigismember(&pending, SIGPIPE) == 1) {
      const timespec now{};
      sigtimedwait(&pipe_, nullptr, &now);
    }
    pthread_sigmask(SIG_SETMASK, &old_, nullptr);
  }
  PipeSignalHeld(const PipeSignalHeld&) = delete;
  PipeSignalHeld& operator=(const PipeSignalHeld&) = delete;

 private:
  sigset_t pipe_;
  sigset_t old_;
};

}  // namespace

Transcript::Transcript(Screen& screen, StreamDumpSink& out) : screen_(screen), out_(out) {
  screen_.SetRowEnd([this](int row) {
    std::string line = TranscriptLine(screen_, row);
    if (line.empty()) return;
    line += '\n';
    PipeSignalHeld held;  // a full buffer writes
    out_.Write(line);
  });
}

void Transcript::Flush() {
  PipeSignalHeld held;
  out_.Flush();
}

Transcript::~Transcript() {
  screen_.SetRowEnd(nullptr);
}

}  // namespace qv
