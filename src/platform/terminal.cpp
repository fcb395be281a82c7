// The terminal view: the 80 x 30 grid read back from the canvas cell by cell and drawn with
// ncursesw, keys through ncurses' terminfo decoding.
//
// The terminal must come back exactly as it was on every way out: endwin() at the normal end,
// and for every signal that would end the program, crashes included, our own handler (ncurses'
// are not async-signal-safe and cover few signals), which writes the strings captured at start,
// puts back the saved termios and lets the signal end the program as it would have.

#include "platform/terminal.h"

#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "console/run_error.h"
#include "console/screen/font.h"
#include "platform/backends.h"
#include "platform/view.h"

// term.h defines every capability name as a macro, so it comes last and the code below
// avoids names such as `lines` and `columns`.
#include <curses.h>
#include <term.h>

namespace qv {
namespace terminal {

namespace {

constexpr int kEsc = 27;

bool IsCsiParameterOrIntermediate(int c) {
  return c >= 0x20 && c <= 0x3f;
}
bool IsCsiFinal(int c) {
  return c >= 0x40 && c <= 0x7e;
}

}  // namespace

Key KeyForCharacter(char32_t c) {
  switch (c) {
    case 13:
      return Key::Enter;
    case 8:
    case 127:  // what most terminals send for the Backspace key
      return Key::Backspace;
    case 9:
      return Key::Tab;
    case 27:
      return Key::Esc;
    case 0:
      return Key::Refused;  // Ctrl+Space or Ctrl+@: a key without a character on the PC
    default:
      break;
  }
  if (c < 32) return CharKey(static_cast<std::uint8_t>(c));  // Ctrl+letter and the like
  int code = UnicodeToCp437(c);
  if (code < 0) return Key::Refused;  // no code-page-437 character: the editor beeps
  return CharKey(static_cast<std::uint8_t>(code));
}

std::optional<Key> KeyForCode(int code, const ExtendedKeys& extended) {
  if (code == KEY_MOUSE || code == KEY_RESIZE || code == KEY_B2) return std::nullopt;
  if (code >= KEY_F(1) && code <= KEY_F(12)) return FunctionKey(code - KEY_F(0));
  const std::pair<int, Key> modified[] = {
      {extended.ctrlLeft, Key::CtrlLeft}, {extended.ctrlRight, Key::CtrlRight},
      {extended.ctrlHome, Key::CtrlHome}, {extended.ctrlEnd, Key::CtrlEnd},
      {extended.ctrlPgUp, Key::CtrlPgUp}, {extended.ctrlPgDn, Key::CtrlPgDn},
  };
  for (const auto& [value, key] : modified) {
    if (value != 0 && value == code) return key;
  }
  switch (code) {
    // Shift does not change the grey editing keys.
    case KEY_UP:
    case KEY_SR:
      return Key::Up;
    case KEY_DOWN:
    case KEY_SF:
      return Key::Down;
    case KEY_LEFT:
    case KEY_SLEFT:
      return Key::Left;
    case KEY_RIGHT:
    case KEY_SRIGHT:
      return Key::Right;
    case KEY_HOME:
    case KEY_SHOME:
    case KEY_A1:
      return Key::Home;
    case KEY_END:
    case KEY_SEND:
    case KEY_C1:
      return Key::End;
    case KEY_PPAGE:
    case KEY_SPREVIOUS:
    case KEY_A3:
      return Key::PgUp;
    case KEY_NPAGE:
    case KEY_SNEXT:
    case KEY_C3:
      return Key::PgDn;
    case KEY_IC:
    case KEY_SIC:
      return Key::Ins;
    case KEY_DC:
    case KEY_SDC:
      return Key::Del;
    case KEY_BACKSPACE:
      return Key::Backspace;
    case KEY_ENTER:
      return Key::Enter;
    case KEY_BTAB:
      return Key::ShiftTab;
    default:
      return Key::Refused;  // shifted function keys, Ctrl+Up and every other combination
  }
}

std::vector<Key> DecodeKeys(const std::vector<Input>& batch, const ExtendedKeys& extended) {
  std::vector<Key> keys;
  const std::size_t n = batch.size();
  for (std::size_t i = 0; i < n; ++i) {
    const Input& in = batch[i];
    if (in.isKeyCode) {
      if (auto k = KeyForCode(in.value, extended)) keys.push_back(*k);
      continue;
    }
    if (in.value != kEsc) {
      keys.push_back(KeyForCharacter(static_cast<char32_t>(in.value)));
      continue;
    }
    if (i + 1 == n) {
      keys.push_back(Key::Esc);
      continue;
    }
    const Input& next = batch[++i];
    if (next.isKeyCode) {
      // Alt with an editing or function key.
      if (KeyForCode(next.value, extended)) keys.push_back(Key::Refused);
      continue;
    }
    const int c = next.value;
    if (c == '[') {
      // A control sequence ncurses did not know: parameters, then one final byte.
      while (i + 1 < n && !batch[i + 1].isKeyCode &&
             IsCsiParameterOrIntermediate(batch[i + 1].value)) {
        ++i;
      }
      if (i + 1 < n && !batch[i + 1].isKeyCode && IsCsiFinal(batch[i + 1].value)) ++i;
      keys.push_back(Key::Refused);
    } else if (c == 'O') {
      if (i + 1 < n && !batch[i + 1].isKeyCode && IsCsiFinal(batch[i + 1].value)) ++i;
      keys.push_back(Key::Refused);
    } else if (c >= 'a' && c <= 'z') {
      keys.push_back(AltKey(static_cast<char>(c - 'a' + 'A')));
    } else if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) {
      keys.push_back(AltKey(static_cast<char>(c)));
    } else {
      keys.push_back(Key::Refused);
    }
  }
  return keys;
}

ColourMode ChooseColourMode(bool hasColours, int colours, bool directColour) {
  if (!hasColours) return ColourMode::None;
  if (directColour && colours >= 0x1000000) return ColourMode::Direct;
  if (colours >= 16) return ColourMode::Ansi16;
  if (colours >= 8) return ColourMode::Ansi8;
  return ColourMode::None;
}

int AnsiColour(std::uint8_t paletteIndex) {
  const int i = paletteIndex & 15;
  return (i & 8) | (i & 2) | ((i & 1) << 2) | ((i & 4) >> 2);
}

int DirectColour(std::uint8_t paletteIndex) {
  const Rgb& c = kPalette[paletteIndex & 15];
  return (c.r << 16) | (c.g << 8) | c.b;
}

Cell CellFor(const CellReading& reading) {
  Cell cell;
  cell.character = reading.character;
  cell.foreground = reading.inverse ? reading.background : reading.foreground;
  cell.background = reading.inverse ? reading.foreground : reading.background;
  return cell;
}

char32_t AsciiFallback(char32_t c) {
  if (c < 128) return c;
  if (c >= 0x2580 && c <= 0x259f) return U'#';
  return U'?';
}

bool TakesNumbersOnly(std::string_view capability, int count) {
  const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
  const std::size_t n = capability.size();
  for (std::size_t i = 0; i < n; ++i) {
    if (capability[i] != '%') continue;
    if (++i == n) return false;
    const char c = capability[i];
    if (c == 'p') {
      if (++i == n || capability[i] < '1' || capability[i] - '0' > count) return false;
    } else if (c == 'P' || c == 'g') {
      if (++i == n) return false;  // a variable's name
    } else if (c == '\'') {
      i += 2;  // a character constant, %'c'
      if (i >= n || capability[i] != '\'') return false;
    } else if (c == '{') {
      while (++i < n && isDigit(capability[i])) {
      }
      if (i == n || capability[i] != '}') return false;
    } else if (c == ':' || c == '#' || c == ' ' || c == '.' || isDigit(c)) {
      // printf-like output: [:][flags][width][.precision] then the conversion
      if (c == ':') ++i;
      while (i < n && (capability[i] == '-' || capability[i] == '+' || capability[i] == '#' ||
                       capability[i] == ' ')) {
        ++i;
      }
      while (i < n && isDigit(capability[i])) ++i;
      if (i < n && capability[i] == '.') {
        while (++i < n && isDigit(capability[i])) {
        }
      }
      if (i == n || std::string_view("doxXc").find(capability[i]) == std::string_view::npos) {
        return false;  // %s among them: a string
      }
    } else if (std::string_view("%doxXci+-*/m&|^=<>AO!~?te;").find(c) == std::string_view::npos) {
      return false;  // %s and %l take strings; anything else is not understood
    }
  }
  return true;
}

std::string TooSmallMessage(int width, int height) {
  // Short enough to fit whole on a 60-column terminal.
  return "Please make the terminal 80 x 30 or larger (now " + std::to_string(width) + " x " +
         std::to_string(height) + ")";
}

}  // namespace terminal

namespace {

using namespace terminal;

// ---- What the signal handlers use: plain data, set up before they are installed ----
volatile std::sig_atomic_t gBreakSignal = 0;
int gWakePipe[2] = {-1, -1};
struct termios gSavedTermios;
// The restore text lives in a string sized when it is captured; the handler reads these two.
std::string gRestoreStorage;
const char* volatile gRestoreText = nullptr;
volatile std::size_t gRestoreLength = 0;

// The signals that end the program (by default) and that the terminal view catches. They are
// handled on a stack of their own, so that even a crash by stack overflow gives the terminal
// back.
struct EndingSignal {
  int number;
  bool crash;
};
constexpr std::array<EndingSignal, 12> kEndingSignals{{
    {SIGTERM, false},
    {SIGHUP, false},
    {SIGQUIT, false},
    {SIGUSR1, false},
    {SIGUSR2, false},
    {SIGALRM, false},
    {SIGPIPE, false},
    {SIGSEGV, true},
    {SIGBUS, true},
    {SIGFPE, true},
    {SIGILL, true},
    {SIGABRT, true},
}};
// What each signal did before the terminal view took it, in the order of kEndingSignals.
std::array<struct sigaction, kEndingSignals.size()> gPreviousActions{};
std::array<bool, kEndingSignals.size()> gTaken{};
alignas(16) char gSignalStack[64 * 1024];

extern "C" void OnInterrupt(int) {
  const int savedErrno = errno;
  gBreakSignal = 1;
  if (gWakePipe[1] >= 0) {
    const char byte = 1;
    ssize_t written = write(gWakePipe[1], &byte, 1);
    (void)written;  // a full pipe already wakes the reader
  }
  errno = savedErrno;
}

extern "C" void OnTerminate(int signal, siginfo_t* info, void*) {
  const char* text = gRestoreText;
  const std::size_t length = gRestoreLength;
  std::size_t done = 0;
  while (text != nullptr && done < length) {
    ssize_t written = write(STDOUT_FILENO, text + done, length - done);
    if (written <= 0) break;
    done += static_cast<std::size_t>(written);
  }
  tcsetattr(STDOUT_FILENO, TCSADRAIN, &gSavedTermios);
  for (std::size_t i = 0; i < kEndingSignals.size(); ++i) {
    // A fault the processor raised happens again on return: then whoever handled it before
    // (the default, or a sanitizer that reports it) sees it where it happened.
    if (kEndingSignals[i].number == signal && kEndingSignals[i].crash && info != nullptr &&
        info->si_code > 0) {
      sigaction(signal, &gPreviousActions[i], nullptr);
      return;
    }
  }
  // End the way the signal ends a program, so that whoever waits for us sees which one it was.
  struct sigaction byDefault {};
  byDefault.sa_handler = SIG_DFL;
  sigemptyset(&byDefault.sa_mask);
  sigaction(signal, &byDefault, nullptr);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signal);
  sigprocmask(SIG_UNBLOCK, &only, nullptr);
  raise(signal);
  _exit(128 + signal);
}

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

class TerminalDevice final : public View {
 public:
  TerminalDevice() : View(kPollRedrawInterval) {}
  ~TerminalDevice() override { Restore(); }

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
  void SetCursorStyle(const char* sequence);
  void CaptureRestoreText();
  void InstallSignalHandlers();
  void Layout();
  void DrawCell(int row, int column, const Cell& cell);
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
  const char* resetCursorStyle_ = nullptr;
  bool styleChanged_ = false;
  CursorShape cursorShape_ = CursorShape::Hidden;
  struct sigaction oldInterrupt_ {};
  stack_t oldSignalStack_{};
  bool signalStackSet_ = false;
  sigset_t oldMask_{};
  sigset_t waitMask_{};  // while waiting: the old mask, resizes let through

  bool tooSmall_ = false;
  int originRow_ = 0;
  int originColumn_ = 0;
  bool fullRedraw_ = true;
  std::array<Cell, kTextRows * kTextColumns> shadow_{};
};

bool TerminalDevice::Open(const Screen&) {
  if (const char* old = std::setlocale(LC_CTYPE, nullptr)) savedLocale_ = old;
  const char* now = std::setlocale(LC_CTYPE, "");
  utf8_ = LocaleIsUtf8();
  if (!utf8_ && (now == nullptr || std::strcmp(now, "C") == 0 || std::strcmp(now, "POSIX") == 0)) {
    // No locale configured at all (a bare container, a CI runner): terminals are UTF-8 today.
    utf8_ = std::setlocale(LC_CTYPE, "C.UTF-8") != nullptr && LocaleIsUtf8();
  }
  if (tcgetattr(STDOUT_FILENO, &gSavedTermios) != 0) {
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
  extended_ = {KeyCodeOf("kLFT5"), KeyCodeOf("kRIT5"), KeyCodeOf("kHOM5"),
               KeyCodeOf("kEND5"), KeyCodeOf("kPRV5"), KeyCodeOf("kNXT5")};
  setCursorStyle_ = StringCap("Ss");
  resetCursorStyle_ = StringCap("Se");
  // A style that takes more than the one number given it is not used: curs_set stands in.
  if (setCursorStyle_ == nullptr || resetCursorStyle_ == nullptr ||
      !TakesNumbersOnly(setCursorStyle_, 1) || !TakesNumbersOnly(resetCursorStyle_, 0)) {
    setCursorStyle_ = resetCursorStyle_ = nullptr;
  }
  styleChanged_ = false;
  CaptureRestoreText();
  InstallSignalHandlers();

  active_ = true;
  Layout();
  return true;
}

void TerminalDevice::SetUpColours() {
  colourMode_ = ColourMode::None;
  pairs_.fill(0);
  nextPair_ = 1;
  if (!has_colors()) return;
  start_color();
  const bool direct = tigetflag("RGB") > 0 || tigetnum("RGB") > 0 || StringCap("RGB") != nullptr;
  colourMode_ = ChooseColourMode(true, COLORS, direct);
  // Nearly every cell is text, white on black: as pair 0 it needs no colour changes at all, so
  // typing a character sends little more than the character.
  textIsPairZero_ =
      colourMode_ != ColourMode::None &&
      assume_default_colors(ColourNumber(kTextColour), ColourNumber(kBackgroundColour)) == OK;
}

int TerminalDevice::ColourNumber(std::uint8_t paletteIndex) const {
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

void TerminalDevice::CaptureRestoreText() {
  // CAN first ends any control sequence that the signal cut in half.
  std::string text = "\030";
  text += WithoutPadding(StringCap("sgr0"));
  text += WithoutPadding(StringCap("op"));
  text += WithoutPadding(resetCursorStyle_);
  text += WithoutPadding(StringCap("cnorm"));
  text += WithoutPadding(StringCap("rmkx"));
  text += WithoutPadding(StringCap("rmcup"));
  // No handler is installed yet: nothing reads the text while it changes.
  gRestoreLength = 0;
  gRestoreStorage = std::move(text);
  gRestoreText = gRestoreStorage.data();
  gRestoreLength = gRestoreStorage.size();
}

void TerminalDevice::InstallSignalHandlers() {
  gBreakSignal = 0;
  if (gWakePipe[0] < 0 && pipe(gWakePipe) == 0) {
    for (int fd : gWakePipe) {
      fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
      fcntl(fd, F_SETFD, FD_CLOEXEC);
    }
  }
  struct sigaction interrupt {};
  interrupt.sa_handler = OnInterrupt;
  sigemptyset(&interrupt.sa_mask);
  interrupt.sa_flags = SA_RESTART;
  sigaction(SIGINT, &interrupt, &oldInterrupt_);

  stack_t stack{};
  stack.ss_sp = gSignalStack;
  stack.ss_size = sizeof gSignalStack;
  signalStackSet_ = sigaltstack(&stack, &oldSignalStack_) == 0;

  struct sigaction terminate {};
  terminate.sa_sigaction = OnTerminate;
  sigemptyset(&terminate.sa_mask);
  for (const EndingSignal& s : kEndingSignals) sigaddset(&terminate.sa_mask, s.number);
  terminate.sa_flags = SA_SIGINFO | SA_ONSTACK;
  for (std::size_t i = 0; i < kEndingSignals.size(); ++i) {
    struct sigaction& previous = gPreviousActions[i];
    gTaken[i] = sigaction(kEndingSignals[i].number, nullptr, &previous) == 0 &&
                // A signal ignored by whoever started us (nohup, a shell's background job)
                // stays ignored: it never ends the program.
                !(previous.sa_handler == SIG_IGN && (previous.sa_flags & SA_SIGINFO) == 0) &&
                sigaction(kEndingSignals[i].number, &terminate, nullptr) == 0;
  }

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

void TerminalDevice::Close() {
  if (!active_) return;
  active_ = false;
  if (styleChanged_ && resetCursorStyle_ != nullptr) SetCursorStyle(resetCursorStyle_);
  endwin();
  // endwin() puts back the modes ncurses saved; ours were saved first and are the ones to keep.
  tcsetattr(STDOUT_FILENO, TCSADRAIN, &gSavedTermios);
  sigaction(SIGINT, &oldInterrupt_, nullptr);
  for (std::size_t i = 0; i < kEndingSignals.size(); ++i) {
    if (gTaken[i]) sigaction(kEndingSignals[i].number, &gPreviousActions[i], nullptr);
    gTaken[i] = false;
  }
  if (signalStackSet_) sigaltstack(&oldSignalStack_, nullptr);
  signalStackSet_ = false;
  sigprocmask(SIG_SETMASK, &oldMask_, nullptr);
  delscreen(term_);
  term_ = nullptr;
  for (int& fd : gWakePipe) {
    if (fd >= 0) close(fd);
    fd = -1;
  }
  gBreakSignal = 0;
  std::setlocale(LC_CTYPE, savedLocale_.c_str());
}

void TerminalDevice::Layout() {
  tooSmall_ = COLS < kTextColumns || LINES < kTextRows;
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
  originRow_ = (LINES - kTextRows) / 2;
  originColumn_ = (COLS - kTextColumns) / 2;
  fullRedraw_ = true;
}

int TerminalDevice::PairFor(std::uint8_t foreground, std::uint8_t background) {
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

void TerminalDevice::DrawCell(int row, int column, const Cell& cell) {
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
  mvadd_wch(originRow_ + row, originColumn_ + column, &cc);
}

void TerminalDevice::SetCursorStyle(const char* sequence) {
  // putp writes through stdio, ncurses' own output does not: without the flush the shape
  // would change only when the program ends. ncurses has flushed its own output by now.
  putp(sequence);
  std::fflush(stdout);
}

void TerminalDevice::PlaceTerminalCursor(const CursorMark& mark) {
  const CursorShape wanted = !mark.shown   ? CursorShape::Hidden
                             : mark.insert ? CursorShape::Half
                                           : CursorShape::Block;
  if (wanted != cursorShape_) {
    if (wanted == CursorShape::Hidden) {
      curs_set(0);
    } else if (setCursorStyle_ != nullptr) {
      // DECSCUSR: blinking block, or blinking underline for the lower half. Nine parameters, as
      // many as tiparm may read whatever the entry says.
      SetCursorStyle(
          tiparm(setCursorStyle_, wanted == CursorShape::Block ? 1 : 3, 0, 0, 0, 0, 0, 0, 0, 0));
      styleChanged_ = true;
      curs_set(1);
    } else {
      curs_set(wanted == CursorShape::Block ? 2 : 1);
    }
    cursorShape_ = wanted;
  }
  if (mark.shown) {
    const int row = std::clamp(mark.row, 1, kTextRows) - 1;
    const int column = std::clamp(mark.column, 1, kTextColumns) - 1;
    wmove(stdscr, originRow_ + row, originColumn_ + column);
  }
}

void TerminalDevice::Present(const Frame& frame) {
  if (tooSmall_) return;
  const Screen& screen = frame.screen;
  const CursorMark& mark = screen.Mark();
  if (frame.changed || fullRedraw_) {
    for (int row = 0; row < kTextRows; ++row) {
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
          DrawCell(row, column, cell);
          drawn = cell;
        }
      }
    }
    fullRedraw_ = false;
  }
  PlaceTerminalCursor(mark);
  wnoutrefresh(stdscr);
  doupdate();
}

void TerminalDevice::TakeBreakSignal(KeyBuffer* keys) {
  if (!gBreakSignal) return;
  gBreakSignal = 0;
  char drain[64];
  while (gWakePipe[0] >= 0 && read(gWakePipe[0], drain, sizeof drain) > 0) {
  }
  if (keys != nullptr) keys->RequestBreak();
}

void TerminalDevice::ReadInput(KeyBuffer* keys) {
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
  if (keys == nullptr) return;
  for (Key k : DecodeKeys(batch, extended_)) keys->Push(k);
}

void TerminalDevice::Block(std::optional<std::chrono::milliseconds> timeout) {
  timespec limit{};
  if (timeout) {
    limit.tv_sec = static_cast<time_t>(timeout->count() / 1000);
    limit.tv_nsec = static_cast<long>(timeout->count() % 1000) * 1000000;
  }
  pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {gWakePipe[0], POLLIN, 0}};
  const int ready = ppoll(fds, gWakePipe[0] >= 0 ? 2 : 1, timeout ? &limit : nullptr, &waitMask_);
  if (ready < 0 && errno != EINTR) throw ProgramEnd{0};
  if (ready > 0 && (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) {
    throw ProgramEnd{0};  // the terminal has gone away
  }
}

void TerminalDevice::ForgetTypeAhead() {
  flushinp();
  TakeBreakSignal(nullptr);
}

}  // namespace

std::unique_ptr<Device> MakeTerminalDevice(std::string& whyNot) {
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
    whyNot = std::string("the terminal type \"") + name + "\" is not known to terminfo";
    return nullptr;
  }
  const bool canPlaceCursor = StringCap("cup") != nullptr;
  del_curterm(cur_term);
  if (!canPlaceCursor) {
    whyNot = std::string("the terminal type \"") + name + "\" cannot place the cursor";
    return nullptr;
  }
  return std::make_unique<TerminalDevice>();
}

}  // namespace qv
