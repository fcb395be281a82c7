// The Windows console view: the text grid drawn with virtual-terminal sequences (UTF-8 output,
// the palette's exact colours) on the console's alternate screen, key events read with
// ReadConsoleInputW into the PC keyboard. Ctrl+Break (and a Ctrl+C sent from outside) reaches
// the program through a console control handler as a break; closing the console ends the run.
// The console's modes, code pages and screen are given back at every end.

#include <windows.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "console/run_error.h"
#include "console/screen/screen_text.h"
#include "views/pc_keyboard.h"
#include "views/view_skeleton.h"
#include "views/views.h"
#include "views/windows/windows_keys.h"

namespace qv {

namespace {

constexpr std::chrono::milliseconds kRedrawInterval{50};
// Without a timeout, a wait looks again this often: wine's console, for one, reports no size
// change, and the grid is drawn again when the size it last had is no longer the console's.
constexpr DWORD kLookAgainMilliseconds = 500;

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

void Append(std::string& out, int n) {
  out += std::to_string(n);
}

void AppendColour(std::string& out, bool foreground, std::uint8_t index) {
  const Rgb& c = kPalette[index & 15];
  out += foreground ? "\x1b[38;2;" : "\x1b[48;2;";
  Append(out, c.r);
  out += ';';
  Append(out, c.g);
  out += ';';
  Append(out, c.b);
  out += 'm';
}

// Virtual-terminal output on `output`; false on a console without it (before Windows 10).
bool EnableSequences(HANDLE output) {
  constexpr DWORD kVt = ENABLE_PROCESSED_OUTPUT | ENABLE_VIRTUAL_TERMINAL_PROCESSING;
  return SetConsoleMode(output, kVt | DISABLE_NEWLINE_AUTO_RETURN) != 0 ||
         SetConsoleMode(output, kVt) != 0;
}

class ConsoleView final : public ViewSkeleton {
 public:
  ConsoleView(HANDLE input, HANDLE output)
      : ViewSkeleton(kRedrawInterval), in_(input), out_(output) {}
  ~ConsoleView() override { Restore(); }

  void Bell() override { Write("\a"); }

 private:
  bool Open(const Screen& screen) override;
  void Close() override;
  void ReadInput(KeyBuffer* keys) override;
  void Present(const Frame& frame) override;
  void Block(std::optional<std::chrono::milliseconds> timeout) override;
  void ForgetTypeAhead() override { keyboard_.Reset(); }

  void Write(const std::string& text);
  void Handle(const KEY_EVENT_RECORD& key, std::vector<Key>& typed, bool& breaks);
  // The console's visible size in characters.
  COORD Size() const;

  HANDLE in_;
  HANDLE out_;
  DWORD inMode_ = 0;
  DWORD outMode_ = 0;
  UINT inCodePage_ = 0;
  UINT outCodePage_ = 0;
  COORD size_{};
  bool tooSmall_ = false;
  bool shownSinceResize_ = false;
  std::vector<std::string> drawnRows_;  // each row as last written; empty: write it
  std::vector<Key> heldKeys_;           // typed while the grid could not be seen
  PcKeyboard keyboard_;
};

void ConsoleView::Write(const std::string& text) {
  for (std::size_t at = 0; at < text.size();) {
    DWORD written = 0;
    if (WriteFile(out_, text.data() + at, static_cast<DWORD>(text.size() - at), &written,
                  nullptr) == 0 ||
        written == 0) {
      return;  // the console is gone: nothing more can be shown
    }
    at += written;
  }
}

COORD ConsoleView::Size() const {
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (GetConsoleScreenBufferInfo(out_, &info) == 0) return {kTextColumns, kTextRows};
  return {static_cast<SHORT>(info.srWindow.Right - info.srWindow.Left + 1),
          static_cast<SHORT>(info.srWindow.Bottom - info.srWindow.Top + 1)};
}

bool ConsoleView::Open(const Screen&) {
  if (GetConsoleMode(in_, &inMode_) == 0 || GetConsoleMode(out_, &outMode_) == 0) return false;
  inCodePage_ = GetConsoleCP();
  outCodePage_ = GetConsoleOutputCP();
  if (gWake == nullptr) gWake = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  if (!EnableSequences(out_)) return false;
  // Keys as events: no line editing or echo; Ctrl+C a key like any other (the editor's break);
  // size changes as events where the console sends them.
  SetConsoleMode(in_, ENABLE_WINDOW_INPUT);
  SetConsoleOutputCP(CP_UTF8);
  SetConsoleCP(CP_UTF8);
  gBreakPending = false;
  gClosing = false;
  if (!gHandlerInstalled.exchange(true)) SetConsoleCtrlHandler(OnConsoleControl, TRUE);
  // The alternate screen, cleared, no cursor (the editor draws its own), no line wrap.
  Write("\x1b[?1049h\x1b[?25l\x1b[?7l\x1b[0m\x1b[2J");
  FlushConsoleInputBuffer(in_);
  size_ = {};
  drawnRows_.assign(kTextRows, std::string());
  return true;
}

void ConsoleView::Close() {
  Write("\x1b[0m\x1b[?7h\x1b[?25h\x1b[?1049l");
  SetConsoleMode(out_, outMode_);
  SetConsoleMode(in_, inMode_);
  SetConsoleOutputCP(outCodePage_);
  SetConsoleCP(inCodePage_);
  if (gHandlerInstalled.exchange(false)) SetConsoleCtrlHandler(OnConsoleControl, FALSE);
}

void ConsoleView::Present(const Frame& frame) {
  const COORD size = Size();
  const bool resized = size.X != size_.X || size.Y != size_.Y;
  if (resized) {
    size_ = size;
    tooSmall_ = size.X < kTextColumns || size.Y < kTextRows;
    drawnRows_.assign(kTextRows, std::string());
    shownSinceResize_ = false;
    Write("\x1b[0m\x1b[2J");
    if (tooSmall_) {
      const std::string notice = "Quadrivox needs a console of 80 x 30 characters; this one has " +
                                 std::to_string(size.X) + " x " + std::to_string(size.Y) +
                                 ". Keys wait.";
      Write("\x1b[1;1H" + notice.substr(0, static_cast<std::size_t>(std::max<SHORT>(size.X, 1))));
    }
  }
  if (tooSmall_) return;
  if (!frame.changed && !resized) return;
  std::string out;
  for (int row = 1; row <= kTextRows; ++row) {
    std::string line;
    int fg = -1, bg = -1;
    for (int column = 1; column <= kTextColumns; ++column) {
      const CellReading cell = ReadCell(frame.screen, row, column);
      const std::uint8_t f = cell.inverse ? cell.background : cell.foreground;
      const std::uint8_t b = cell.inverse ? cell.foreground : cell.background;
      if (f != fg) AppendColour(line, true, f), fg = f;
      if (b != bg) AppendColour(line, false, b), bg = b;
      AppendUtf8(line, cell.character);
    }
    std::string& drawn = drawnRows_[static_cast<std::size_t>(row - 1)];
    if (line == drawn) continue;
    out += "\x1b[";
    Append(out, row);
    out += ";1H";
    out += line;
    drawn = std::move(line);
  }
  if (!out.empty()) Write(out + "\x1b[0m");
  shownSinceResize_ = true;
}

void ConsoleView::Handle(const KEY_EVENT_RECORD& key, std::vector<Key>& typed, bool& breaks) {
  const PcModifiers mods = windows::ModifiersFor(key.dwControlKeyState);
  if (!key.bKeyDown) {
    // Alt let go: the code composed on the number pad (the console's own composition, in
    // uChar, is not taken: the PC's is).
    if (key.wVirtualKeyCode == VK_MENU) {
      if (auto k = keyboard_.AltReleased()) typed.push_back(*k);
    }
    return;
  }
  const PcKey pcKey =
      windows::PcKeyFor(key.wVirtualKeyCode, (key.dwControlKeyState & ENHANCED_KEY) != 0);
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

void ConsoleView::ReadInput(KeyBuffer* keys) {
  if (gClosing) throw ProgramEnd{0};
  bool breaks = gBreakPending.exchange(false);
  std::vector<Key> typed;
  for (;;) {
    DWORD waiting = 0;
    if (GetNumberOfConsoleInputEvents(in_, &waiting) == 0) throw ProgramEnd{0};
    if (waiting == 0) break;
    INPUT_RECORD records[64];
    DWORD n = 0;
    if (ReadConsoleInputW(in_, records, 64, &n) == 0) throw ProgramEnd{0};
    for (DWORD i = 0; i < n; ++i) {
      if (records[i].EventType == KEY_EVENT) Handle(records[i].Event.KeyEvent, typed, breaks);
      if (records[i].EventType == FOCUS_EVENT && !records[i].Event.FocusEvent.bSetFocus) {
        keyboard_.Reset();
      }
    }
  }
  if (keys == nullptr) {
    // A pause drops what is typed during it.
    if (!tooSmall_) heldKeys_.clear();
    return;
  }
  if (breaks) {
    // A break drops what was typed ahead.
    keys->RequestBreak();
    heldKeys_.clear();
    return;
  }
  heldKeys_.insert(heldKeys_.end(), typed.begin(), typed.end());
  // Nothing may act unseen: keys wait while the grid cannot be shown whole.
  if (tooSmall_ || !shownSinceResize_) return;
  for (Key k : heldKeys_) keys->Push(k);
  heldKeys_.clear();
}

void ConsoleView::Block(std::optional<std::chrono::milliseconds> timeout) {
  const DWORD wait = timeout ? static_cast<DWORD>(std::max<std::int64_t>(0, timeout->count()))
                             : kLookAgainMilliseconds;
  const HANDLE handles[2] = {in_, gWake};
  WaitForMultipleObjects(2, handles, FALSE, std::min<DWORD>(wait, kLookAgainMilliseconds));
}

}  // namespace

std::unique_ptr<View> MakeTerminalView(std::string& whyNot) {
  HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
  HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
  DWORD mode = 0;
  if (input == nullptr || input == INVALID_HANDLE_VALUE || GetConsoleMode(input, &mode) == 0 ||
      output == nullptr || output == INVALID_HANDLE_VALUE || GetConsoleMode(output, &mode) == 0) {
    whyNot = "standard input and output are not a console";
    return nullptr;
  }
  const bool sequences = EnableSequences(output);
  SetConsoleMode(output, mode);
  if (!sequences) {
    whyNot = "the console does not take virtual-terminal sequences (Windows 10 or later does)";
    return nullptr;
  }
  return std::make_unique<ConsoleView>(input, output);
}

}  // namespace qv
