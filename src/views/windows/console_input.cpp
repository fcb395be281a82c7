// A Windows console's input (declared in console_input.h).

#include "views/windows/console_input.h"

#include <algorithm>
#include <atomic>

#include "views/windows/windows_keys.h"

namespace qv::windows {

namespace {

// What the control handler, on its own thread, tells the view.
std::atomic<bool> gBreakPending{false};
std::atomic<bool> gClosing{false};
HANDLE gWake = nullptr;  // set by the handler: the view's wait returns
std::atomic<bool> gHandlerInstalled{false};

BOOL WINAPI OnConsoleControl(DWORD event) {
  switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
      gBreakPending = true;
      SetEvent(gWake);
      return TRUE;
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
      // The process ends once this returns, or when the system has waited long enough: the
      // run ends meanwhile the way a closed window ends it (what it leaves written), and its
      // exit ends this thread.
      gClosing = true;
      SetEvent(gWake);
      Sleep(INFINITE);
      return TRUE;
    default:
      return FALSE;
  }
}

}  // namespace

void ConsoleKeys::TakeKey(const KEY_EVENT_RECORD& key, std::vector<Key>& typed, bool& breaks) {
  const PcModifiers mods = ModifiersFor(key.dwControlKeyState);
  if (!key.bKeyDown) {
    // Alt let go: the code composed on the number pad (the console's own composition, in
    // uChar, is not taken: the PC's is).
    if (key.wVirtualKeyCode == VK_MENU) {
      if (auto k = keyboard_.AltReleased()) typed.push_back(*k);
    }
    return;
  }
  const PcKey pcKey = PcKeyFor(key.wVirtualKeyCode, (key.dwControlKeyState & ENHANCED_KEY) != 0);
  for (WORD i = 0; i < std::max<WORD>(key.wRepeatCount, 1); ++i) {
    const KeyAction action = keyboard_.KeyDown(pcKey, mods, i > 0);
    switch (action.kind) {
      case KeyAction::Kind::Push:
        if (action.key) typed.push_back(*action.key);
        break;
      case KeyAction::Kind::Break:
        breaks = true;
        break;
      default:
        // Full screen, screenshots and copying belong to the console's own window, not here;
        // a printable key types its text.
        if (const wchar_t c = key.uChar.UnicodeChar; c >= 32 && (c < 0xD800 || c > 0xDFFF)) {
          if (auto k = keyboard_.Text(static_cast<char32_t>(c), mods)) typed.push_back(*k);
        }
        break;
    }
  }
}

void ConsoleKeys::Take(const INPUT_RECORD& record, std::vector<Key>& typed, bool& breaks) {
  if (record.EventType == KEY_EVENT) TakeKey(record.Event.KeyEvent, typed, breaks);
  if (record.EventType == FOCUS_EVENT && !record.Event.FocusEvent.bSetFocus) keyboard_.Reset();
}

bool ConsoleKeys::ReadWaiting(HANDLE input, std::vector<Key>& typed, bool& breaks) {
  for (;;) {
    DWORD waiting = 0;
    if (GetNumberOfConsoleInputEvents(input, &waiting) == 0) return false;
    if (waiting == 0) return true;
    INPUT_RECORD records[64];
    DWORD n = 0;
    if (ReadConsoleInputW(input, records, 64, &n) == 0) return false;
    for (DWORD i = 0; i < n; ++i) Take(records[i], typed, breaks);
  }
}

void InstallControlHandler() {
  if (gWake == nullptr) gWake = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  gBreakPending = false;
  gClosing = false;
  if (!gHandlerInstalled.exchange(true)) SetConsoleCtrlHandler(OnConsoleControl, TRUE);
}

void RemoveControlHandler() {
  if (gHandlerInstalled.exchange(false)) SetConsoleCtrlHandler(OnConsoleControl, FALSE);
}

bool TakeBreakRequest() {
  return gBreakPending.exchange(false);
}

bool ConsoleClosing() {
  return gClosing;
}

HANDLE ControlEvent() {
  return gWake;
}

}  // namespace qv::windows
