#pragma once
// A device for tests: keys come from a list, handed over one at a time when the program waits
// for a key (or all at once as type-ahead); bells and pauses are counted. When the keys run out
// while the program waits, it ends with ProgramEnd{3}, like a headless run.

#include <chrono>
#include <deque>
#include <string_view>

#include "console/run_error.h"
#include "console/view.h"

namespace qv::test {

// One scripted event: a key, or a break request.
struct FakeEvent {
  Key key = Key::Enter;
  bool isBreak = false;
};

class FakeView : public View {
 public:
  bool canEnterGraphics = true;
  int bells = 0;
  int pauses = 0;
  int restores = 0;
  bool graphics = false;
  int polls = 0;
  int breakAtPoll = 0;  // a Ctrl+Break pressed just before this poll (0: never)
  std::deque<FakeEvent> script;

  // Types every character of `text`; '\n' is Enter.
  FakeView& Type(std::string_view text) {
    for (char c : text) {
      script.push_back({c == '\n' ? Key::Enter : CharKey(static_cast<std::uint8_t>(c)), false});
    }
    return *this;
  }
  FakeView& Press(Key k) {
    script.push_back({k, false});
    return *this;
  }
  FakeView& Break() {
    script.push_back({Key::Enter, true});
    return *this;
  }

  bool EnterGraphics(const Screen&) override {
    graphics = canEnterGraphics;
    return canEnterGraphics;
  }
  void Restore() override {
    ++restores;
    graphics = false;
  }
  void Poll(KeyBuffer& keys) override {
    if (++polls == breakAtPoll) keys.RequestBreak();
  }
  void WaitForKey(KeyBuffer& keys) override {
    if (script.empty()) throw ProgramEnd{3};
    Deliver(script.front(), keys);
    script.pop_front();
  }
  void Bell() override { ++bells; }
  void Pause(std::chrono::milliseconds) override { ++pauses; }

  // The event as the keyboard gives it to the program.
  static void Deliver(const FakeEvent& e, KeyBuffer& keys) {
    if (e.isBreak) {
      keys.RequestBreak();
    } else {
      keys.Push(e.key);
    }
  }
};

}  // namespace qv::test
