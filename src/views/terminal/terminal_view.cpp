// The terminal view: the 80 x 30 grid read back from the canvas cell by cell (the rows changed
// since the last frame) and drawn with ncursesw, keys through ncurses' terminfo decoding
// (terminal_codes.cpp).
//
// The terminal must come back exactly as it was on every way out: endwin() at the normal end,
// and for every signal that would end the program, crashes included, our own handler
// (terminal_signals.h; ncurses' are not async-signal-safe and cover few signals), which writes
// the strings captured at start, puts back the saved termios and lets the signal end the program
// as it would have.

#include <langinfo.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <bitset>
#include <cerrno>
#include <chrono>
#include <clocale>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "common/printable.h"
#include "console/run_error.h"
#include "console/screen/font.h"
#include "views/terminal/key_codes.h"
#include "views/terminal/terminal_codes.h"
#include "views/terminal/terminal_signals.h"
#include "views/view_skeleton.h"
#include "views/views.h"

// term.h defines every capability name as a macro, so it comes last and the code below
// avoids names such as `lines` and `columns`.
#include <curses.h>
#include <term.h>

namespace qv {
namespace {

using namespace terminal;

// The key decoding's codes (key_codes.h) are the ones ncurses reads keys as.
static_assert(kKeyDown == KEY_DOWN && kKeyUp == KEY_UP && kKeyLeft == KEY_LEFT &&
              kKeyRight == KEY_RIGHT && kKeyHome == KEY_HOME && kKeyBackspace == KEY_BACKSPACE &&
              kKeyF0 == KEY_F0 && kKeyDc == KEY_DC && kKeyIc == KEY_IC && kKeySf == KEY_SF &&
              kKeySr == KEY_SR && kKeyNpage == KEY_NPAGE && kKeyPpage == KEY_PPAGE &&
              kKeyEnter == KEY_ENTER && kKeyA1 == KEY_A1 && kKeyA3 == KEY_A3 && kKeyB2 == KEY_B2 &&
              kKeyC1 == KEY_C1 && kKeyC3 == KEY_C3 && kKeyBtab == KEY_BTAB && kKeyEnd == KEY_END &&
              kKeySdc == KEY_SDC && kKeySend == KEY_SEND && kKeyShome == KEY_SHOME &&
              kKeySic == KEY_SIC && kKeySleft == KEY_SLEFT && kKeySnext == KEY_SNEXT &&
              kKeySprevious == KEY_SPREVIOUS && kKeySright == KEY_SRIGHT &&
              kKeyMouse == KEY_MOUSE && kKeyResize == KEY_RESIZE && kKeyMax == KEY_MAX &&
              KeyF(63) == KEY_F(63));

// A terminfo string (as StringCap gives it, null when absent) without its padding delays
// ("$<5>"), which only tputs understands.
std::string WithoutPadding(const char* cap) {
  std::string out;
  if (cap == nullptr) return out;
  for (const char* p = cap; *p != '\0'; ++p) {
    if (p[0] == '$' && p[1] == '<') {
      const char* end = std::strchr(p, '>');
      if (end != nullptr) {
        p = end;
        continue;
      }
    }
    out += *p;
  }
  return out;
}

const char* StringCap(const char* name) {
  char* cap = tigetstr(name);
  if (cap == nullptr || cap == reinterpret_cast<char*>(-1)) return nullptr;
  return cap;
}

int KeyCodeOf(const char* name) {
  const char* cap = StringCap(name);
  if (cap == nullptr) return 0;
  const int code = key_defined(cap);
  return code > 0 ? code : 0;
}

bool LocaleIsUtf8() {
  const char* codeset = nl_langinfo(CODESET);
  return codeset != nullptr && (std::strcmp(codeset, "UTF-8") == 0);
}

constexpr std::chrono::milliseconds kPollRedrawInterval{40};

class TerminalView final : public ViewSkeleton {
 public:
  TerminalView() : ViewSkeleton(kPollRedrawInterval) {}
  ~TerminalView() override { Restore(); }

  void Bell() override {
    if (active_) beep();
  }

 private:
  enum class CursorShape { Hidden, Block, Half };

  bool Open(const Screen& screen) override;
  void Close() override;
  // Reads everything waiting; keys go to `keys` (dropped when null).
  void ReadInput(KeyBuffer* keys) override;
  void Present(const Frame& frame) override;
  void Block(std::optional<std::chrono::milliseconds> timeout) override;
  void ForgetTypeAhead() override;

  void SetUpColours();
  // The cursor style sequence for DECSCUSR's `style` (setCursorStyle_ must be set).
  std::string CursorStyle(int style) const;
  void SetCursorStyle(const char* sequence);
  void CaptureRestoreText();
  void TakeSignals();
  void Layout();
  void DrawMark();
  void DrawCell(int line, int column, const Cell& cell);
  void PlaceTerminalCursor(const CursorMark& mark);
  int PairFor(std::uint8_t foreground, std::uint8_t background);
  // The number the terminal knows a palette colour by, in the colour mode in use.
  int ColourNumber(std::uint8_t paletteIndex) const;
  void TakeBreakSignal(KeyBuffer* keys);

  bool active_ = false;
  SCREEN* term_ = nullptr;
  std::string savedLocale_;
  bool utf8_ = true;
  ColourMode colourMode_ = ColourMode::None;
  std::array<int, 256> pairs_{};
  bool textIsPairZero_ = false;  // white on black, the colours of all text, is pair 0
  int nextPair_ = 1;
  ExtendedKeys extended_;
  const char* setCursorStyle_ = nullptr;  // DECSCUSR, where terminfo has it
  // The style's default form (0), which gives the terminal its own shape back: terminfo's reset
  // is a fixed shape ("steady block" in xterm's entry), not the one the user chose.
  std::string defaultCursorStyle_;
  CursorShape cursorShape_ = CursorShape::Hidden;
  sigset_t oldMask_{};
  sigset_t waitMask_{};  // while waiting: the old mask, resizes let through

  bool tooSmall_ = false;
  // Keys typed while the terminal is too small wait here until the grid has been shown again.
  std::vector<Key> heldKeys_;
  bool shownSinceLayout_ = false;
  VisibleRows view_;
  int originColumn_ = 0;
  bool fullRedraw_ = true;
  std::uint64_t presentedGeneration_ = 0;  // the screen's Generation() at the last frame
  std::array<Cell, kTextRows * kTextColumns> shadow_{};
};

bool TerminalView::Open(const Screen&) {
  if (const char* old = std::setlocale(LC_CTYPE, nullptr)) savedLocale_ = old;
  const char* now = std::setlocale(LC_CTYPE, "");
  utf8_ = LocaleIsUtf8();
  if (!utf8_ && (now == nullptr || std::strcmp(now, "C") == 0 || std::strcmp(now, "POSIX") == 0)) {
    // No locale configured at all (a bare container, a CI runner): terminals are UTF-8 today.
    utf8_ = std::setlocale(LC_CTYPE, "C.UTF-8") != nullptr && LocaleIsUtf8();
  }
  if (!SaveTerminalModes(STDOUT_FILENO)) {
    std::setlocale(LC_CTYPE, savedLocale_.c_str());
    return false;
  }
  use_extended_names(TRUE);
  term_ = newterm(nullptr, stdout, stdin);
  if (term_ == nullptr) {
    std::setlocale(LC_CTYPE, savedLocale_.c_str());
    return false;
  }
  set_term(term_);
  raw();  // Ctrl+C, Ctrl+S, Ctrl+Z and Ctrl+\ are keys for the editor, not signals
  noecho();
  nonl();  // Enter (13) and Ctrl+J (10) stay apart
  meta(stdscr, TRUE);
  keypad(stdscr, TRUE);
  nodelay(stdscr, TRUE);
  intrflush(stdscr, FALSE);
  set_escdelay(25);
  mousemask(0, nullptr);
  curs_set(0);
  cursorShape_ = CursorShape::Hidden;

  SetUpColours();
  for (std::size_t i = 0; i < extended_.codes.size(); ++i) {
    extended_.codes[i] = KeyCodeOf(kExtendedKeyNames[i].name);
  }
  setCursorStyle_ = StringCap("Ss");
  defaultCursorStyle_.clear();
  // A style that takes more than the one number given it is not used: curs_set stands in.
  if (setCursorStyle_ != nullptr && !TakesNumbersOnly(setCursorStyle_, 1)) {
    setCursorStyle_ = nullptr;
  }
  if (setCursorStyle_ != nullptr) defaultCursorStyle_ = CursorStyle(0);
  CaptureRestoreText();
  TakeSignals();

  active_ = true;
  Layout();
  return true;
}

void TerminalView::SetUpColours() {
  colourMode_ = ColourMode::None;
  pairs_.fill(0);
  nextPair_ = 1;
  if (!has_colors() || !ColoursWanted(std::getenv("NO_COLOR"))) return;
  start_color();
  const bool direct = tigetflag("RGB") > 0 || tigetnum("RGB") > 0 || StringCap("RGB") != nullptr;
  colourMode_ = ChooseColourMode(true, COLORS, direct);
  // Nearly every cell is text, white on black: as pair 0 it needs no colour changes at all, so
  // typing a character sends little more than the character.
  textIsPairZero_ =
      colourMode_ != ColourMode::None &&
      assume_default_colors(ColourNumber(kTextColour), ColourNumber(kBackgroundColour)) == OK;
}

int TerminalView::ColourNumber(std::uint8_t paletteIndex) const {
  switch (colourMode_) {
    case ColourMode::Direct:
      return DirectColour(paletteIndex);
    case ColourMode::Ansi16:
      return AnsiColour(paletteIndex);
    case ColourMode::Ansi8:
      return AnsiColour(paletteIndex) & 7;
    case ColourMode::None:
      break;
  }
  return 0;
}

void TerminalView::CaptureRestoreText() {
  // CAN first ends any control sequence that the signal cut in half.
  std::string text = "\030";
  text += WithoutPadding(StringCap("sgr0"));
  // Without colours, not even the colour reset is sent.
  if (colourMode_ != ColourMode::None) text += WithoutPadding(StringCap("op"));
  text += WithoutPadding(defaultCursorStyle_.c_str());
  text += WithoutPadding(StringCap("cnorm"));
  text += WithoutPadding(StringCap("rmkx"));
  text += WithoutPadding(StringCap("rmcup"));
  SetRestoreText(std::move(text));
}

void TerminalView::TakeSignals() {
  InstallSignalHandlers();
  // A resize is noticed by ncurses' handler, whose flag wget_wch reads. Let it in only while
  // waiting (ppoll changes the mask atomically), or a resize just before the wait would be
  // seen only at the next key.
  sigset_t resize;
  sigemptyset(&resize);
  sigaddset(&resize, SIGWINCH);
  sigprocmask(SIG_BLOCK, &resize, &oldMask_);
  waitMask_ = oldMask_;
  sigdelset(&waitMask_, SIGWINCH);
}

void TerminalView::Close() {
  if (!active_) return;
  active_ = false;
  // Always, as the signal handlers do: the shape is the terminal's own at every way out.
  if (!defaultCursorStyle_.empty()) SetCursorStyle(defaultCursorStyle_.c_str());
  endwin();
  // endwin() puts back the modes ncurses saved; ours were saved first and are the ones to keep.
  RestoreTerminalModes();
  RemoveSignalHandlers();
  sigprocmask(SIG_SETMASK, &oldMask_, nullptr);
  delscreen(term_);
  term_ = nullptr;
  std::setlocale(LC_CTYPE, savedLocale_.c_str());
}

void TerminalView::Layout() {
  tooSmall_ = COLS < kLeastColumns || LINES < kLeastLines;
  shownSinceLayout_ = false;
  erase();
  if (tooSmall_) {
    const std::string message = TooSmallMessage(COLS, LINES);
    const int width = static_cast<int>(message.size());
    mvaddnstr(LINES / 2, std::max(0, (COLS - width) / 2), message.c_str(), COLS);
    curs_set(0);
    cursorShape_ = CursorShape::Hidden;
    wnoutrefresh(stdscr);
    doupdate();
    return;
  }
  originColumn_ = (COLS - kTextColumns) / 2;
  view_ = {};
  fullRedraw_ = true;
}

void TerminalView::DrawMark() {
  if (view_.markLine < 0) return;
  std::string text = HiddenRowsMark(view_);
  const std::size_t width = static_cast<std::size_t>(kTextColumns);
  text = std::string((width - std::min(width, text.size())) / 2, ' ') + text;
  text.resize(width, ' ');
  // Reverse video sets it apart from the grid, with or without colours.
  attrset(A_REVERSE);
  mvaddnstr(view_.markLine, originColumn_, text.c_str(), kTextColumns);
  attrset(A_NORMAL);
}

int TerminalView::PairFor(std::uint8_t foreground, std::uint8_t background) {
  if (textIsPairZero_ && foreground == kTextColour && background == kBackgroundColour) return 0;
  const int slot = (foreground & 15) * 16 + (background & 15);
  if (pairs_[slot] != 0) return pairs_[slot];
  if (nextPair_ >= COLOR_PAIRS || colourMode_ == ColourMode::None) return 0;
  if (init_extended_pair(nextPair_, ColourNumber(foreground), ColourNumber(background)) != OK) {
    return 0;
  }
  pairs_[slot] = nextPair_++;
  return pairs_[slot];
}

void TerminalView::DrawCell(int line, int column, const Cell& cell) {
  char32_t c = utf8_ ? cell.character : AsciiFallback(cell.character);
  if (c < 32) c = U' ';
  wchar_t text[2] = {static_cast<wchar_t>(c), L'\0'};
  attr_t attributes = A_NORMAL;
  int pair = 0;
  if (colourMode_ == ColourMode::None) {
    // Black on white is the only inversion a monochrome terminal can show.
    if (cell.background != kBackgroundColour && cell.foreground == kBackgroundColour) {
      attributes |= A_REVERSE;
    }
  } else {
    pair = PairFor(cell.foreground, cell.background);
    if (colourMode_ == ColourMode::Ansi8 && cell.foreground >= 8) attributes |= A_BOLD;
  }
  cchar_t cc;
  setcchar(&cc, text, attributes, static_cast<short>(pair), &pair);
  mvadd_wch(line, originColumn_ + column, &cc);
}

std::string TerminalView::CursorStyle(int style) const {
  // Nine parameters, as many as tiparm may read whatever the entry says.
  const char* text = tiparm(setCursorStyle_, style, 0, 0, 0, 0, 0, 0, 0, 0);
  return text != nullptr ? text : "";
}

void TerminalView::SetCursorStyle(const char* sequence) {
  // putp writes through stdio, ncurses' own output does not: without the flush the shape
  // would change only when the program ends. ncurses has flushed its own output by now.
  putp(sequence);
  std::fflush(stdout);
}

void TerminalView::PlaceTerminalCursor(const CursorMark& mark) {
  const CursorShape wanted = !mark.shown   ? CursorShape::Hidden
                             : mark.insert ? CursorShape::Half
                                           : CursorShape::Block;
  if (wanted != cursorShape_) {
    if (wanted == CursorShape::Hidden) {
      curs_set(0);
    } else if (setCursorStyle_ != nullptr) {
      // DECSCUSR: blinking block, or blinking underline for the lower half.
      SetCursorStyle(CursorStyle(wanted == CursorShape::Block ? 1 : 3).c_str());
      curs_set(1);
    } else {
      curs_set(wanted == CursorShape::Block ? 2 : 1);
    }
    cursorShape_ = wanted;
  }
  if (mark.shown) {
    const int line = view_.Line(std::clamp(mark.row, 1, kTextRows));
    const int column = std::clamp(mark.column, 1, kTextColumns) - 1;
    if (line >= 0) wmove(stdscr, line, originColumn_ + column);
  }
}

void TerminalView::Present(const Frame& frame) {
  if (tooSmall_) return;
  const Screen& screen = frame.screen;
  const CursorMark& mark = screen.Mark();
  // Below 30 lines the view follows the text cursor, which moves without changing the canvas.
  const VisibleRows view = RowsShown(LINES, screen.Row());
  if (view != view_ || fullRedraw_) {
    if (view != view_) erase();
    view_ = view;
    fullRedraw_ = true;
    DrawMark();
  }
  if (frame.changed || fullRedraw_) {
    // Only the rows drawn into since the last frame can read differently.
    const std::bitset<kCanvasHeight> changed = screen.ChangedRows(presentedGeneration_);
    for (int row = 0; row < kTextRows; ++row) {
      if (!fullRedraw_ && !changed.test(static_cast<std::size_t>(row * kCellHeight))) continue;
      for (int column = 0; column < kTextColumns; ++column) {
        CellReading reading = ReadCell(screen, row + 1, column + 1);
        // The terminal's own cursor stands for the editor's mark, so the cell under it shows
        // its character plainly.
        if (mark.shown && mark.row == row + 1 && mark.column == column + 1) {
          reading.inverse = false;
        }
        const Cell cell = CellFor(reading);
        Cell& drawn = shadow_[row * kTextColumns + column];
        if (fullRedraw_ || cell != drawn) {
          // Rows out of view are kept here all the same, for when they come into it.
          const int line = view_.Line(row + 1);
          if (line >= 0) DrawCell(line, column, cell);
          drawn = cell;
        }
      }
    }
    fullRedraw_ = false;
  }
  presentedGeneration_ = screen.Generation();
  PlaceTerminalCursor(mark);
  wnoutrefresh(stdscr);
  doupdate();
  shownSinceLayout_ = true;
}

void TerminalView::TakeBreakSignal(KeyBuffer* keys) {
  if (TakeInterrupt() && keys != nullptr) keys->RequestBreak();
}

void TerminalView::ReadInput(KeyBuffer* keys) {
  TakeBreakSignal(keys);
  std::vector<Input> batch;
  wint_t ch = 0;
  for (int rc; (rc = wget_wch(stdscr, &ch)) != ERR;) {
    if (rc == KEY_CODE_YES && ch == KEY_RESIZE) {
      Layout();
      continue;
    }
    batch.push_back({rc == KEY_CODE_YES, static_cast<int>(ch)});
  }
  if (keys == nullptr) {
    // A pause drops what is typed during it, and what was held for it.
    if (!tooSmall_) heldKeys_.clear();
    return;
  }
  const std::vector<Key> typed = DecodeKeys(batch, extended_);
  if (tooSmall_ || !shownSinceLayout_) {
    // Nothing may act unseen. A break still breaks (Ctrl+C as well as the signal), and what
    // was typed before it goes, as a break drops what was typed ahead.
    for (Key k : typed) {
      if (tooSmall_ && k == CharKey(3)) {
        keys->RequestBreak();
        heldKeys_.clear();
      } else {
        heldKeys_.push_back(k);
      }
    }
    return;
  }
  for (Key k : heldKeys_) keys->Push(k);
  heldKeys_.clear();
  for (Key k : typed) keys->Push(k);
}

void TerminalView::Block(std::optional<std::chrono::milliseconds> timeout) {
  // Held keys that may go now are input already there.
  if (!heldKeys_.empty() && !tooSmall_ && shownSinceLayout_) return;
  timespec limit{};
  if (timeout) {
    limit.tv_sec = static_cast<time_t>(timeout->count() / 1000);
    limit.tv_nsec = static_cast<long>(timeout->count() % 1000) * 1000000;
  }
  const int wake = WakeDescriptor();
  pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {wake, POLLIN, 0}};
  const int ready = ppoll(fds, wake >= 0 ? 2 : 1, timeout ? &limit : nullptr, &waitMask_);
  if (ready < 0 && errno != EINTR) throw ProgramEnd{0};
  if (ready > 0 && (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) {
    throw ProgramEnd{0};  // the terminal has gone away
  }
}

void TerminalView::ForgetTypeAhead() {
  flushinp();
  heldKeys_.clear();
  TakeBreakSignal(nullptr);
}

}  // namespace

std::unique_ptr<View> MakeTerminalView(std::string& whyNot) {
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
    whyNot = "standard input and output are not a terminal";
    return nullptr;
  }
  const char* name = std::getenv("TERM");
  if (name == nullptr || *name == '\0') {
    whyNot = "TERM is not set";
    return nullptr;
  }
  int error = 0;
  if (setupterm(name, STDOUT_FILENO, &error) != OK) {
    whyNot = "the terminal type \"" + Printable(name) + "\" is not known to terminfo";
    return nullptr;
  }
  const bool canPlaceCursor = StringCap("cup") != nullptr;
  del_curterm(cur_term);
  if (!canPlaceCursor) {
    whyNot = "the terminal type \"" + Printable(name) + "\" cannot place the cursor";
    return nullptr;
  }
  return std::make_unique<TerminalView>();
}

}  // namespace qv
