#pragma once
// A Windows console's input, for the views that read it (the console view and the line view):
// key events as a PC keyboard reads them, and Ctrl+C, Ctrl+Break and the console's closing
// through a console control handler.

#include <windows.h>

#include <vector>

#include "console/input/keyboard.h"
#include "views/pc_keyboard.h"

namespace qv::windows {

class ConsoleKeys {
 public:
  // What one input record types, into `typed`; `breaks` is set for Ctrl+Break. Other records
  // type nothing; focus lost forgets a half-composed Alt code.
  void Take(const INPUT_RECORD& record, std::vector<Key>& typed, bool& breaks);
  // Takes every record waiting in `input` without blocking; false when it cannot be read.
  bool ReadWaiting(HANDLE input, std::vector<Key>& typed, bool& breaks);
  void Reset() { keyboard_.Reset(); }

 private:
  void TakeKey(const KEY_EVENT_RECORD& key, std::vector<Key>& typed, bool& breaks);

  PcKeyboard keyboard_;
};

// The console control handler, installed while a view reads the console: Ctrl+C and
// Ctrl+Break (also sent from outside) become a break instead of ending the process, and the
// console's closing (or the session's end) ends the run. Installing forgets what came before.
void InstallControlHandler();
void RemoveControlHandler();
// Whether a break came through the handler since the last call.
bool TakeBreakRequest();
// Whether the console is closing: the run is to end now.
bool ConsoleClosing();
// An event the handler sets when it has something: a view's wait includes it.
HANDLE ControlEvent();

}  // namespace qv::windows
