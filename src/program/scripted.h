#pragma once
// The scripted-key layer that wraps every display: a key script types into it first, then the
// display's own keyboard (if it has one) carries on. Also where the texts that {Dump} asks for go.

#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "console/view.h"
#include "program/key_script.h"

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

// While script entries remain, each wait for a key takes the next one (keys the person typed
// meanwhile come first; a break entry sets the break request; {Dump} entries on the way go to
// `dumps`); once it is over, or without a script, the display's own keyboard carries on. The
// headless display has none: a wait then ends the run with ProgramEnd{3}.
class ScriptedView final : public View {
 public:
  ScriptedView(std::unique_ptr<View> display, std::optional<KeyScript> script, DumpSink& dumps)
      : display_(std::move(display)), script_(std::move(script)), dumps_(dumps) {}

  // A transcript to flush at each wait for a key (null: none).
  void SetTranscript(Transcript* transcript) { transcript_ = transcript; }

  bool EnterGraphics(const Screen& screen) override {
    screen_ = &screen;
    return display_->EnterGraphics(screen);
  }
  void Restore() override { display_->Restore(); }
  void Poll(KeyBuffer& keys) override { display_->Poll(keys); }
  void WaitForKey(KeyBuffer& keys) override;
  void Bell() override { display_->Bell(); }
  void Pause(std::chrono::milliseconds duration) override { display_->Pause(duration); }

  // After the program's own end: the dumps that follow the last key the program took (a
  // script ending in {Dump} shows the last screen).
  void DumpsAtEnd(const Screen& screen);

 private:
  std::unique_ptr<View> display_;
  std::optional<KeyScript> script_;
  DumpSink& dumps_;
  Transcript* transcript_ = nullptr;
  const Screen* screen_ = nullptr;  // bound at EnterGraphics, which comes before any wait
};

}  // namespace qv
