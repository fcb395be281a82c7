#pragma once
// A console with a scripted keyboard for the line editor tests, and the means to look at the
// editor while it waits: the script runs out, the editor is left waiting with its cursor mark
// shown, and the test reads the screen as the user would see it at that moment.

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "console/run_error.h"
#include "fake_view.h"
#include "input_key_script.h"

namespace qv::test {

// Keys handed over one at a time, as the fake device does, plus: bursts of keys that arrive
// together (type-ahead that is already waiting when the editor looks), and a hook that runs
// each time the editor waits, before the next key arrives.
class EditorView : public FakeView {
 public:
  int waits = 0;
  std::function<void(int wait)> onWait;
  // When not empty, each wait delivers the next burst instead of one scripted key.
  std::deque<std::vector<FakeEvent>> bursts;

  void WaitForKey(KeyBuffer& keys) override {
    ++waits;
    if (onWait) onWait(waits);
    if (bursts.empty()) {
      FakeView::WaitForKey(keys);
      return;
    }
    for (const FakeEvent& e : bursts.front()) Deliver(e, keys);
    bursts.pop_front();
  }
};

// What one LineInput call came to.
struct Outcome {
  bool returned = false;  // false: the keys ran out while the editor waited
  bool broke = false;     // Ctrl+Break or Ctrl+C
  FieldValue value;
  CursorMark mark;  // the input cursor as it stood when the keys ran out
};

class EditorSession {
 public:
  EditorView device;
  Console console{device};

  EditorSession() { console.SetGraphicsMode(); }

  Screen& screen() { return console.screen(); }

  void Script(std::string_view keys) {
    for (const FakeEvent& e : KeyEvents(keys)) device.script.push_back(e);
  }
  // Keys already waiting in the keyboard buffer before the editor starts.
  void TypeAhead(std::string_view keys) {
    for (const FakeEvent& e : KeyEvents(keys)) console.keys().Push(e.key);
  }

  Outcome Run(std::string_view prompt, PromptForm form, FieldKind kind) {
    Outcome o;
    try {
      o.value = console.LineInput(prompt, form, kind);
      o.returned = true;
    } catch (const ProgramEnd&) {
      o.mark = screen().Mark();
    } catch (const RunError& e) {
      EXPECT_TRUE(e.IsBreak()) << "run-time error " << e.Number();
      o.broke = true;
      o.mark = screen().Mark();
    }
    return o;
  }

  // Places the cursor, types `keys` and runs a Plain, Text line input with an empty prompt.
  Outcome Edit(int row, int column, std::string_view keys, FieldKind kind = FieldKind::Text) {
    console.PlaceCursor(row, column);
    Script(keys);
    return Run("", PromptForm::Plain, kind);
  }
};

}  // namespace qv::test
