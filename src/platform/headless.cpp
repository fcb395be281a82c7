#include "platform/headless.h"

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

// Dumps that stand next in the script, up to its next key.
void LeadingDumps(KeyScript& script, DumpSink& dumps, const Screen& screen) {
  while (script.Peek() == ScriptEvent{ScriptEvent::Kind::Dump, Key::Enter}) {
    script.Next();
    dumps.Dump(screen);
  }
}

}  // namespace

void StreamDumpSink::Dump(const Screen& screen) {
  out_ << ScreenText(screen);
  out_.flush();
}

void DeferredDumpSink::Dump(const Screen& screen) {
  text_ += ScreenText(screen);
}

void DeferredDumpSink::WriteTo(std::ostream& out) {
  out << text_;
  out.flush();
  text_.clear();
}

void HeadlessDevice::WaitForKey(const Screen& screen, KeyBuffer& keys) {
  if (!keys.Empty() || keys.BreakRequested()) return;
  if (!HandOverNext(script_, dumps_, screen, keys)) throw ProgramEnd{3};
}

void HeadlessDevice::DumpsAtEnd(const Screen& screen) {
  LeadingDumps(script_, dumps_, screen);
}

void ScriptedDevice::WaitForKey(const Screen& screen, KeyBuffer& keys) {
  display_->Poll(screen, keys);
  if (!keys.Empty() || keys.BreakRequested()) return;
  if (HandOverNext(script_, dumps_, screen, keys)) return;
  display_->WaitForKey(screen, keys);
}

void ScriptedDevice::DumpsAtEnd(const Screen& screen) {
  LeadingDumps(script_, dumps_, screen);
}

}  // namespace qv
