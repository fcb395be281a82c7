// The scripted-key layer: script entries handed over one at a time, and the dump sinks.

#include "program/scripted.h"

#include <pthread.h>
#include <signal.h>

#include <stdexcept>

#include "console/run_error.h"
#include "console/screen/screen_text.h"

namespace qv {

namespace {

// Takes script entries up to and including the next key or break, which goes to `keys`.
// False when the script ran out first.
bool HandOverNext(KeyScript& script, DumpSink& dumps, const Screen& screen, KeyBuffer& keys) {
  while (std::optional<ScriptEvent> event = script.Next()) {
    switch (event->kind) {
      case ScriptEvent::Kind::Dump:
        dumps.Dump(screen);
        break;
      case ScriptEvent::Kind::Break:
        keys.RequestBreak();
        return true;
      case ScriptEvent::Kind::Key:
        keys.Push(event->key);
        return true;
    }
  }
  return false;
}

}  // namespace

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

void ScriptedView::WaitForKey(KeyBuffer& keys) {
  if (transcript_ != nullptr) transcript_->Flush();
  display_->Poll(keys);
  if (!keys.Empty() || keys.BreakRequested()) return;
  if (script_) {
    // The program's first step takes the display over; a wait before it is a fault here.
    if (screen_ == nullptr) throw std::logic_error("a wait for a key before graphics mode");
    if (HandOverNext(*script_, dumps_, *screen_, keys)) return;
  }
  display_->WaitForKey(keys);
}

void ScriptedView::DumpsAtEnd(const Screen& screen) {
  if (!script_) return;
  while (script_->Peek() == ScriptEvent{ScriptEvent::Kind::Dump, Key::Enter}) {
    script_->Next();
    dumps_.Dump(screen);
  }
}

}  // namespace qv
