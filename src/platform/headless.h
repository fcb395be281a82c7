#pragma once
// Running from a key script: the headless display, and a wrapper that lets a script type into
// the window or the terminal view before the person at the keyboard takes over.

#include <memory>
#include <ostream>
#include <string>

#include "console/device.h"
#include "platform/key_script.h"

namespace qv {

// Where the texts that {Dump} asks for go.
class DumpSink {
 public:
  virtual ~DumpSink() = default;
  virtual void Dump(const Screen& screen) = 0;
};

// Writes each dump to a stream at once (the headless run, the window).
class StreamDumpSink : public DumpSink {
 public:
  explicit StreamDumpSink(std::ostream& out) : out_(out) {}
  void Dump(const Screen& screen) override;

 private:
  std::ostream& out_;
};

// Keeps the dumps until the display is given back (the terminal view owns standard output
// until then).
class DeferredDumpSink : public DumpSink {
 public:
  void Dump(const Screen& screen) override;
  void WriteTo(std::ostream& out);

 private:
  std::string text_;
};

// Hands the script's keys over one at a time, each when the program waits for a key and its
// keyboard buffer is empty; a break entry sets the break request. {Dump} entries on the way go
// to `dumps`. When the script is over while the program waits, the run ends: ProgramEnd{3}.
class HeadlessDevice : public Device {
 public:
  HeadlessDevice(KeyScript script, DumpSink& dumps) : script_(std::move(script)), dumps_(dumps) {}

  bool EnterGraphics(const Screen&) override { return true; }
  void Restore() override {}
  // Keys arrive only while the program waits, as if typed after it asked.
  void Poll(const Screen&, KeyBuffer&) override {}
  void WaitForKey(const Screen& screen, KeyBuffer& keys) override;
  void Bell() override {}
  // Nobody watches: no reason to wait.
  void Pause(std::chrono::milliseconds) override {}

  // After the program's own end: the dumps that follow the last key the program took (a
  // script ending in {Dump} shows the last screen).
  void DumpsAtEnd(const Screen& screen);

 private:
  KeyScript script_;
  DumpSink& dumps_;
};

// A real display whose keyboard a script types into first: while script entries remain, each
// wait takes the next one (keys the person typed meanwhile come first); once it is over the
// display's own keyboard carries on.
class ScriptedDevice : public Device {
 public:
  ScriptedDevice(std::unique_ptr<Device> display, KeyScript script, DumpSink& dumps)
      : display_(std::move(display)), script_(std::move(script)), dumps_(dumps) {}

  bool EnterGraphics(const Screen& screen) override { return display_->EnterGraphics(screen); }
  void Restore() override { display_->Restore(); }
  void Poll(const Screen& screen, KeyBuffer& keys) override { display_->Poll(screen, keys); }
  void WaitForKey(const Screen& screen, KeyBuffer& keys) override;
  void Bell() override { display_->Bell(); }
  void Pause(std::chrono::milliseconds duration) override { display_->Pause(duration); }

  void DumpsAtEnd(const Screen& screen);

 private:
  std::unique_ptr<Device> display_;
  KeyScript script_;
  DumpSink& dumps_;
};

}  // namespace qv
