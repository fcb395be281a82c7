// The dump sinks and the transcript.

#include "program/transcript.h"

#include <cstddef>

#include "common/system.h"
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

Transcript::Transcript(Screen& screen, StreamDumpSink& out) : screen_(screen), out_(out) {
  screen_.SetRowEnd([this](int row) {
    std::string line = TranscriptLine(screen_, row);
    if (line.empty()) return;
    line += '\n';
    WithBrokenPipesHeld([&] { out_.Write(line); });  // a full buffer writes
  });
}

void Transcript::Flush() {
  WithBrokenPipesHeld([&] { out_.Flush(); });
}

Transcript::~Transcript() {
  screen_.SetRowEnd(nullptr);
}

}  // namespace qv
