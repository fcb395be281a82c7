#pragma once
// Where the run's texts go: the dumps that {Dump} asks for, and the transcript of the rows the
// program finishes.

#include <ostream>
#include <string>
#include <string_view>

#include "console/screen/screen.h"

namespace qv {

// Where the texts that {Dump} asks for go.
class DumpSink {
 public:
  virtual ~DumpSink() = default;
  virtual void Dump(const Screen& screen) = 0;
};

// Writes each dump to a stream, at once or, when `held`, at Release: the terminal view owns
// standard output until it is given back. Other text for the same stream goes through it too,
// so that everything comes out in the order it was made.
class StreamDumpSink : public DumpSink {
 public:
  explicit StreamDumpSink(std::ostream& out, bool held = false) : out_(out), held_(held) {}
  void Dump(const Screen& screen) override;
  // Text that goes out as dumps do, flushed only by Flush (or a dump).
  void Write(std::string_view text);
  void Flush();
  // Writes what was held; later dumps go out at once.
  void Release();

 private:
  std::ostream& out_;
  bool held_;
  std::string text_;
};

// The transcript: each text row the program finishes (a line end leaves it) as one line of
// UTF-8 text, the characters of its text cells only (frame cells count as blanks), trailing
// blanks removed; rows with no text give no line. Written as the run goes, flushed at each
// wait for a key.
class Transcript {
 public:
  // Installs itself as the screen's row-end hook; `screen` and `out` outlive it.
  Transcript(Screen& screen, StreamDumpSink& out);
  ~Transcript();
  Transcript(const Transcript&) = delete;
  Transcript& operator=(const Transcript&) = delete;

  void Flush();

 private:
  Screen& screen_;
  StreamDumpSink& out_;
};

// The text cells of one row as a transcript line (no '\n'; empty when the row has no text).
std::string TranscriptLine(const Screen& screen, int row);

}  // namespace qv
