#pragma once
// The scripted-key layer that wraps every view: a key script types into it first, then the
// view's own keyboard (if it has one) carries on.

#include <memory>
#include <optional>

#include "console/view.h"
#include "program/key_script.h"
#include "program/transcript.h"

namespace qv {

// While script entries remain, each wait for a key takes the next one (keys the person typed
// meanwhile come first; a break entry sets the break request; {Dump} entries on the way go to
// `dumps`); once it is over, or without a script, the view's own keyboard carries on. The
// headless view has none: a wait then ends the run with ProgramEnd{3}.
class ScriptedView final : public View {
 public:
  ScriptedView(std::unique_ptr<View> view, std::optional<KeyScript> script, DumpSink& dumps)
      : view_(std::move(view)), script_(std::move(script)), dumps_(dumps) {}

  // A transcript to flush at each wait for a key (null: none).
  void SetTranscript(Transcript* transcript) { transcript_ = transcript; }

  bool EnterGraphics(const Screen& screen) override {
    screen_ = &screen;
    return view_->EnterGraphics(screen);
  }
  void Restore() override { view_->Restore(); }
  void Poll(KeyBuffer& keys) override { view_->Poll(keys); }
  void WaitForKey(KeyBuffer& keys) override;
  void Bell() override { view_->Bell(); }
  void Pause(std::chrono::milliseconds duration) override { view_->Pause(duration); }
  bool Speaks() const override { return transcript_ != nullptr || view_->Speaks(); }
  void Say(const SpokenLine& line) override {
    if (transcript_ != nullptr) transcript_->Write(line);
    if (view_->Speaks()) view_->Say(line);
  }

  // After the program's own end: the dumps that follow the last key the program took (a
  // script ending in {Dump} shows the last screen).
  void DumpsAtEnd(const Screen& screen);

 private:
  std::unique_ptr<View> view_;
  std::optional<KeyScript> script_;
  DumpSink& dumps_;
  Transcript* transcript_ = nullptr;
  const Screen* screen_ = nullptr;  // bound at EnterGraphics, which comes before any wait
};

}  // namespace qv
