// The Windows console view: the text grid written into a screen buffer of its own (made active
// while the view is open, with the 16 palette colours as its colour table), key events read
// with ReadConsoleInputW into the PC keyboard. Ctrl+Break (and a Ctrl+C sent from outside)
// reaches the program through a console control handler as a break; closing the console ends
// the run. The console's input mode and its own screen buffer are given back at every end.
//
// The console's cell API, not virtual-terminal sequences: every Windows console (and wine's,
// where the sequences lose their place) shows cells written with WriteConsoleOutputW, and the
// buffer of its own gives the console back as it was, as the alternate screen would.

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "console/run_error.h"
#include "console/screen/screen_text.h"
#include "views/view_skeleton.h"
#include "views/views.h"
#include "views/windows/console_input.h"

namespace qv {

namespace {

constexpr std::chrono::milliseconds kRedrawInterval{50};
// Without a timeout, a wait looks again this often: wine's console, for one, reports no size
// change, and the grid is drawn again when the size it last had is no longer the console's.
constexpr DWORD kLookAgainMilliseconds = 500;

// The cell's colours as console attributes: the palette's indices are the console's colour
// numbers (blue, green, red and intensity bits in the same places).
WORD Attributes(std::uint8_t foreground, std::uint8_t background) {
  return static_cast<WORD>((foreground & 15) | (background & 15) << 4);
}

// A row of cells from text, in the text colour on black.
std::vector<CHAR_INFO> TextCells(const std::wstring& text, std::size_t width) {
  std::vector<CHAR_INFO> cells(width);
  for (std::size_t i = 0; i < width; ++i) {
    cells[i].Char.UnicodeChar = i < text.size() ? text[i] : L' ';
    cells[i].Attributes = Attributes(kTextColour, kBackgroundColour);
  }
  return cells;
}

class ConsoleView final : public ViewSkeleton {
 public:
  ConsoleView(HANDLE input, HANDLE output)
      : ViewSkeleton(kRedrawInterval), in_(input), shown_(output) {}
  ~ConsoleView() override { Restore(); }

  void Bell() override { MessageBeep(MB_OK); }

 private:
  bool Open(const Screen& screen) override;
  void Close() override;
  void ReadInput(KeyBuffer* keys) override;
  void Present(const Frame& frame) override;
  void Block(std::optional<std::chrono::milliseconds> timeout) override;
  void ForgetTypeAhead() override { keyboard_.Reset(); }

  // Writes `cells` as row `row` (from 0) of the view's buffer.
  void WriteRow(int row, const std::vector<CHAR_INFO>& cells);
  // The console's visible size in characters.
  COORD Size() const;

  HANDLE in_;
  HANDLE shown_;          // the buffer that was active at start, active again at the end
  HANDLE out_ = nullptr;  // the view's own buffer, while open
  DWORD inMode_ = 0;
  COORD size_{};
  bool tooSmall_ = false;
  bool shownSinceResize_ = false;
  std::vector<std::vector<CHAR_INFO>> drawnRows_;  // each row as last written; empty: write it
  std::vector<Key> heldKeys_;                      // typed while the grid could not be seen
  windows::ConsoleKeys keyboard_;
};

void ConsoleView::WriteRow(int row, const std::vector<CHAR_INFO>& cells) {
  const auto width = static_cast<SHORT>(cells.size());
  SMALL_RECT region{0, static_cast<SHORT>(row), static_cast<SHORT>(width - 1),
                    static_cast<SHORT>(row)};
  WriteConsoleOutputW(out_, cells.data(), COORD{width, 1}, COORD{0, 0}, &region);
}

COORD ConsoleView::Size() const {
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (GetConsoleScreenBufferInfo(out_, &info) == 0) return {kTextColumns, kTextRows};
  return {static_cast<SHORT>(info.srWindow.Right - info.srWindow.Left + 1),
          static_cast<SHORT>(info.srWindow.Bottom - info.srWindow.Top + 1)};
}

bool ConsoleView::Open(const Screen&) {
  if (GetConsoleMode(in_, &inMode_) == 0) return false;
  out_ = CreateConsoleScreenBuffer(GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                   nullptr, CONSOLE_TEXTMODE_BUFFER, nullptr);
  if (out_ == INVALID_HANDLE_VALUE) {
    out_ = nullptr;
    return false;
  }
  // The palette's exact colours, where the console lets its colour table be set.
  CONSOLE_SCREEN_BUFFER_INFOEX info{};
  info.cbSize = sizeof info;
  if (GetConsoleScreenBufferInfoEx(out_, &info) != 0) {
    for (std::size_t i = 0; i < kPalette.size(); ++i) {
      info.ColorTable[i] = RGB(kPalette[i].r, kPalette[i].g, kPalette[i].b);
    }
    // (The call takes the window's right and bottom as a size, one too small each.)
    ++info.srWindow.Right;
    ++info.srWindow.Bottom;
    SetConsoleScreenBufferInfoEx(out_, &info);
  }
  // No cursor of the console's: the editor draws its own.
  const CONSOLE_CURSOR_INFO hidden{1, FALSE};
  SetConsoleCursorInfo(out_, &hidden);
  // Keys as events: no line editing or echo; Ctrl+C a key like any other (the editor's break);
  // size changes as events where the console sends them.
  SetConsoleMode(in_, ENABLE_WINDOW_INPUT);
  windows::InstallControlHandler();
  SetConsoleActiveScreenBuffer(out_);
  FlushConsoleInputBuffer(in_);
  size_ = {};
  drawnRows_.assign(kTextRows, {});
  return true;
}

void ConsoleView::Close() {
  SetConsoleActiveScreenBuffer(shown_);
  CloseHandle(out_);
  out_ = nullptr;
  SetConsoleMode(in_, inMode_);
  windows::RemoveControlHandler();
}

void ConsoleView::Present(const Frame& frame) {
  const COORD size = Size();
  const bool resized = size.X != size_.X || size.Y != size_.Y;
  if (resized) {
    size_ = size;
    tooSmall_ = size.X < kTextColumns || size.Y < kTextRows;
    drawnRows_.assign(kTextRows, {});
    shownSinceResize_ = false;
    const auto width = static_cast<std::size_t>(std::max<SHORT>(size.X, 1));
    for (int row = 0; row < size.Y; ++row) WriteRow(row, TextCells(L"", width));
    if (tooSmall_) {
      WriteRow(0, TextCells(L"Quadrivox needs a console of 80 x 30 characters; this one has " +
                                std::to_wstring(size.X) + L" x " + std::to_wstring(size.Y) +
                                L". Keys wait.",
                            width));
    }
  }
  if (tooSmall_) return;
  if (!frame.changed && !resized) return;
  for (int row = 1; row <= kTextRows; ++row) {
    std::vector<CHAR_INFO> cells(kTextColumns);
    for (int column = 1; column <= kTextColumns; ++column) {
      const CellReading cell = ReadCell(frame.screen, row, column);
      CHAR_INFO& c = cells[static_cast<std::size_t>(column - 1)];
      // Every character the cells show (code page 437, the quadrant blocks) is in UTF-16's
      // first plane.
      c.Char.UnicodeChar = static_cast<WCHAR>(cell.character);
      c.Attributes = cell.inverse ? Attributes(cell.background, cell.foreground)
                                  : Attributes(cell.foreground, cell.background);
    }
    std::vector<CHAR_INFO>& drawn = drawnRows_[static_cast<std::size_t>(row - 1)];
    const auto same = [](const CHAR_INFO& x, const CHAR_INFO& y) {
      return x.Char.UnicodeChar == y.Char.UnicodeChar && x.Attributes == y.Attributes;
    };
    if (drawn.size() == cells.size() &&
        std::equal(cells.begin(), cells.end(), drawn.begin(), same)) {
      continue;
    }
    WriteRow(row - 1, cells);
    drawn = std::move(cells);
  }
  shownSinceResize_ = true;
}

void ConsoleView::ReadInput(KeyBuffer* keys) {
  if (windows::ConsoleClosing()) throw ProgramEnd{0};
  bool breaks = windows::TakeBreakRequest();
  std::vector<Key> typed;
  if (!keyboard_.ReadWaiting(in_, typed, breaks)) throw ProgramEnd{0};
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
  const HANDLE handles[2] = {in_, windows::ControlEvent()};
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
  return std::make_unique<ConsoleView>(input, output);
}

}  // namespace qv
