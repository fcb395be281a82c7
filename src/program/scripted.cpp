// The scripted-key layer: script entries handed over one at a time.

#include "program/scripted.h"

#include <stdexcept>

#include "console/run_error.h"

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

void ScriptedView::WaitForKey(KeyBuffer& keys) {
  if (transcript_ != nullptr) transcript_->Flush();
  view_->Poll(keys);
  if (!keys.Empty() || keys.BreakRequested()) return;
  if (script_) {
    // The program's first step takes the display over; a wait before it is a fault here.
    if (screen_ == nullptr) throw std::logic_error("a wait for a key before graphics mode");
    if (HandOverNext(*script_, dumps_, *screen_, keys)) return;
  }
  view_->WaitForKey(keys);
}

void ScriptedView::DumpsAtEnd(const Screen& screen) {
  if (!script_) return;
  while (script_->Peek() == ScriptEvent{ScriptEvent::Kind::Dump, Key::Enter}) {
    script_->Next();
    dumps_.Dump(screen);
  }
}

}  // namespace qv
