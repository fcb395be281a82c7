#pragma once
// The scripted-key layer that wraps every display: a key script types into it first, then the
// display's own keyboard (if it has one) carries on.

#include <memory>
#include <optional>

#include "console/view.h"
#include "program/key_script.h"
#include "program/transcript.h"

namespace qv {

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
