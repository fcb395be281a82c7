// The dump sinks and the transcript.

#include "program/transcript.h"

#include "common/system.h"
#include "console/screen/screen_text.h"

namespace qv {

void StreamDumpSink::Dump(const Screen& screen) {
  if (held_) {
    // Dumps and the text given to Write share text_, so Release puts them out in the order they
    // came.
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
  // Held text waits for Release, so a flush before that has nothing to do.
  if (!held_) out_.flush();
}

void StreamDumpSink::Release() {
  // Cleared ahead of the empty check, so that later text goes out directly even when nothing was
  // held.
  held_ = false;
  if (text_.empty()) return;
  out_ << text_;
  out_.flush();
  text_.clear();
}

void Transcript::Write(const SpokenLine& line) {
  std::string text;
  if (line.kind == SpokenLine::Kind::Prompt) text = kPromptMark;
  text += line.text;
  text += '\n';
  Guarded([&] { out_.Write(text); });  // a full buffer writes
}

void Transcript::Flush() {
  Guarded([&] { out_.Flush(); });
}

void Transcript::Guarded(const std::function<void()>& write) {
  if (brokenPipesIgnored_) {
    write();
  } else {
    WithBrokenPipesHeld(write);
  }
}

}  // namespace qv
