#pragma once
// Where the run's texts go: the dumps that {Dump} asks for, and the transcript of the rows the
// program finishes.

#include <functional>
#include <ostream>
#include <string>
#include <string_view>

#include "console/screen/reading.h"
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

// The transcript: the lines a reader is told (console/screen/reading.h), one to a line of
// UTF-8 text: each text row the program finishes (frame cells count as blanks, trailing blanks
// removed), and, when it begins to wait for a key, the row of its prompt marked by kPromptMark
// in front (the row comes again, answered, once it is finished). Written as the run goes,
// flushed at each wait for a key.
class Transcript {
 public:
  // `brokenPipesIgnored`: SIGPIPE is ignored for the whole run, so a write needs no holding
  // back (three system calls a line otherwise).
  Transcript(StreamDumpSink& out, bool brokenPipesIgnored)
      : out_(out), brokenPipesIgnored_(brokenPipesIgnored) {}
  Transcript(const Transcript&) = delete;
  Transcript& operator=(const Transcript&) = delete;

  void Write(const SpokenLine& line);
  void Flush();

 private:
  // Runs `write`, with SIGPIPE held back unless it is ignored anyway.
  void Guarded(const std::function<void()>& write);

  StreamDumpSink& out_;
  bool brokenPipesIgnored_;
};

// What sets a prompt's line apart: U+25B7, a character outside code page 437, so no row's
// text can start with it.
inline constexpr std::string_view kPromptMark = "\u25B7";

}  // namespace qv
