// The page's view. Keyboard events arrive from the page's script as DOM names; the program waits
// for them through Asyncify (EM_ASYNC_JS), which hands the browser its main thread back, so the
// page stays responsive and an idle program costs nothing.

#include "views/browser/browser_view.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "common/utf8.h"

namespace qv::browser {

namespace {

// The one character a key event types, if it types one (named keys such as "Enter" or "Dead"
// are longer words).
std::optional<char32_t> OneCharacter(std::string_view key) {
  if (key.empty()) return std::nullopt;
  const Utf8Character c = DecodeUtf8(key, 0);
  if (c.length == 0 || c.length != key.size()) return std::nullopt;
  return c.code;
}

// The number after a prefix, as in "Digit7" or "F11"; -1 when `text` is not that.
int Numbered(std::string_view text, std::string_view prefix) {
  if (!text.starts_with(prefix) || text.size() == prefix.size() || text.size() > prefix.size() + 2)
    return -1;
  int n = 0;
  for (char c : text.substr(prefix.size())) {
    if (c < '0' || c > '9') return -1;
    n = n * 10 + (c - '0');
  }
  return n;
}

PcKey PcKeyOf(std::string_view code, std::string_view key) {
  using K = PcKey::Kind;
  // The number pad and the digit row by position; letters and the punctuation by the layout,
  // so Ctrl+Z is the key marked Z.
  if (int n = Numbered(code, "Numpad"); n >= 0 && n <= 9) return {K::KeypadDigit, n};
  if (code == "NumpadDecimal") return {K::KeypadPeriod, 0};
  if (code == "NumpadEnter") return {K::KeypadEnter, 0};
  if (key.size() == 1 && ((key[0] >= 'a' && key[0] <= 'z') || (key[0] >= 'A' && key[0] <= 'Z'))) {
    return {K::Letter, key[0] | 0x20};
  }
  if (code.size() == 4 && code.starts_with("Key") && code[3] >= 'A' && code[3] <= 'Z') {
    return {K::Letter, code[3] - 'A' + 'a'};
  }
  if (int n = Numbered(code, "Digit"); n >= 0 && n <= 9) return {K::Digit, n};
  if (int n = Numbered(code, "F"); n >= 1 && n <= 24) return {K::Function, n};
  // Ctrl+Pause comes as the Pause key or, in some browsers, as the key named Cancel.
  if (code == "Pause" || key == "Pause") return {K::Pause, 0};
  if (key == "Cancel") return {K::Cancel, 0};
  if (code == "ScrollLock") return {K::ScrollLock, 0};
  if (key == "[") return {K::LeftBracket, 0};
  if (key == "\\") return {K::Backslash, 0};
  if (key == "]") return {K::RightBracket, 0};
  if (key == "-") return {K::Minus, 0};
  struct Named {
    std::string_view code;
    PcKey key;
  };
  static constexpr Named kNamed[] = {
      {"Enter", {K::Enter}},
      {"Escape", {K::Esc}},
      {"Backspace", {K::Backspace}},
      {"Tab", {K::Tab}},
      {"ArrowUp", GreyKey(Key::Up)},
      {"ArrowDown", GreyKey(Key::Down)},
      {"ArrowLeft", GreyKey(Key::Left)},
      {"ArrowRight", GreyKey(Key::Right)},
      {"Home", GreyKey(Key::Home)},
      {"End", GreyKey(Key::End)},
      {"PageUp", GreyKey(Key::PgUp)},
      {"PageDown", GreyKey(Key::PgDn)},
      {"Insert", GreyKey(Key::Ins)},
      {"Delete", GreyKey(Key::Del)},
      {"BracketLeft", {K::LeftBracket}},
      {"Backslash", {K::Backslash}},
      {"BracketRight", {K::RightBracket}},
      {"Minus", {K::Minus}},
  };
  for (const Named& n : kNamed) {
    if (n.code == code) return n.key;
  }
  return {};
}

PcModifiers ModifiersOf(int bits, PcKey pcKey, std::string_view key) {
  PcModifiers m;
  // AltGr types characters; it is neither Ctrl nor Alt (some systems report it as both).
  const bool altGraph = (bits & kAltGraph) != 0;
  m.ctrl = (bits & kCtrl) != 0 && !altGraph;
  m.alt = (bits & kAlt) != 0 && !altGraph;
  m.shift = (bits & kShift) != 0;
  // The browser has applied Num Lock and Shift to a number-pad key already: it typed a digit
  // or it named an editing key. Num Lock is set so that the rules come to the same.
  if (pcKey.kind == PcKey::Kind::KeypadDigit || pcKey.kind == PcKey::Kind::KeypadPeriod) {
    m.numLock = OneCharacter(key).has_value() != m.shift;
  }
  return m;
}

void Act(const KeyAction& action, KeyBuffer& keys, bool& fullScreenToggle) {
  switch (action.kind) {
    case KeyAction::Kind::None:
      break;
    case KeyAction::Kind::Push:
      keys.Push(*action.key);
      break;
    case KeyAction::Kind::Break:
      keys.RequestBreak();
      break;
    case KeyAction::Kind::ToggleFullScreen:
      fullScreenToggle = true;
      break;
    case KeyAction::Kind::Screenshot:
    case KeyAction::Kind::CopyText:
      // The window's own keys; the page has its buttons for these, so here they stay keys the
      // program refuses.
      keys.Push(Key::Refused);
      break;
  }
}

}  // namespace

void PageKeyboard::KeyDown(std::string_view code, std::string_view key, int modifiers, bool repeat,
                           KeyBuffer& keys) {
  const PcKey pcKey = PcKeyOf(code, key);
  const PcModifiers m = ModifiersOf(modifiers, pcKey, key);
  Act(keyboard_.KeyDown(pcKey, m, repeat), keys, fullScreenToggle_);
  // A key that types a character types it here: a page gets no separate text event.
  if (const std::optional<char32_t> c = OneCharacter(key)) {
    if (const std::optional<Key> k = keyboard_.Text(*c, m)) keys.Push(*k);
  }
}

void PageKeyboard::KeyUp(std::string_view code, KeyBuffer& keys) {
  if (code != "AltLeft" && code != "AltRight") return;
  if (const std::optional<Key> k = keyboard_.AltReleased()) keys.Push(*k);
}

void PageKeyboard::Text(std::string_view utf8, KeyBuffer& keys) {
  for (std::size_t pos = 0; pos < utf8.size();) {
    const Utf8Character c = DecodeUtf8(utf8, pos);
    pos += std::max<std::size_t>(c.length, 1);  // a malformed byte is skipped
    if (c.length == 0) continue;
    if (c.code == '\n') {
      keys.Push(Key::Enter);
    } else if (const std::optional<Key> k = keyboard_.Text(c.code, PcModifiers{})) {
      keys.Push(*k);
    }
  }
}

bool PageKeyboard::TakeFullScreenToggle() {
  return std::exchange(fullScreenToggle_, false);
}

}  // namespace qv::browser

#ifdef __EMSCRIPTEN__

#include <emscripten.h>

#include <chrono>

#include "console/screen/reading.h"
#include "views/view_skeleton.h"

namespace {

// The page's side is Module.qv (web/quadrivox-page.js); these are the only ways across.

// The next event waiting in the page: its type (0: none, 1: key down, 2: key up, 3: text,
// 4: focus lost) with the modifier bits times 16 and the repeat flag times 256; its code and
// key (or text) as UTF-8 in the buffers.
EM_JS(int, qv_take_event, (char* code, int codeSize, char* key, int keySize), {
  const e = Module.qv.takeEvent();
  if (!e) return 0;
  stringToUTF8(e.code || "", code, codeSize);
  stringToUTF8(e.key || "", key, keySize);
  return e.type | (e.modifiers << 4) | (e.repeat ? 256 : 0);
});

// Draws the 640 x 480 RGBA pixels at `rgba` into the canvas, handed over as an image that
// views the program's memory rather than a copy of it.
EM_JS(void, qv_present, (const std::uint8_t* rgba), {
  Module.qv.present(
      new ImageData(new Uint8ClampedArray(HEAPU8.buffer, rgba, 640 * 480 * 4), 640, 480));
});

// Gives the browser its thread back until an event arrives or `milliseconds` pass (-1: no
// limit). `forKey`: the program waits for a key (the page's tests wait for this).
EM_ASYNC_JS(void, qv_block, (int milliseconds, int forKey),
            { await Module.qv.block(milliseconds, forKey != 0); });

EM_JS(void, qv_bell, (), { Module.qv.bell(); });

// For a screen reader (web/quadrivox-reader.js): the 30 rows of text, '\n' after each; a line
// told (kind 0: a finished row, 1: a prompt); what the program asks (the line so far and its
// caret; `open` 0 once it is answered) and the text cursor's row.
EM_JS(void, qv_rows, (const char* rows), { Module.qv.reader.rows(UTF8ToString(rows)); });
EM_JS(void, qv_say, (int kind, const char* text),
      { Module.qv.reader.say(kind, UTF8ToString(text)); });
EM_JS(void, qv_question, (int open, const char* text, int caret, int row),
      { Module.qv.reader.question(open != 0, UTF8ToString(text), caret, row); });
EM_JS(void, qv_toggle_full_screen, (), { Module.qv.toggleFullScreen(); });

}  // namespace

namespace qv::browser {

namespace {

using SteadyClock = std::chrono::steady_clock;

// A long run of program steps still lets the page draw and take events at this rate.
constexpr std::chrono::milliseconds kBreathInterval{50};

class BrowserView final : public ViewSkeleton {
 public:
  BrowserView() : ViewSkeleton(kBreathInterval) {
    for (int i = 0; i < 16; ++i) {
      const Rgb& c = kPalette[i];
      // RGBA in memory order, as the canvas takes it.
      colours_[i] = 0xff000000u | (std::uint32_t{c.b} << 16) | (std::uint32_t{c.g} << 8) | c.r;
    }
  }
  ~BrowserView() override { Restore(); }

  void Bell() override { qv_bell(); }

  bool Speaks() const override { return true; }
  void Say(const SpokenLine& line) override {
    qv_say(line.kind == SpokenLine::Kind::Prompt ? 1 : 0, line.text.c_str());
  }

 private:
  bool Open(const Screen& screen) override {
    screen_ = &screen;
    keyboard_.Reset();
    return true;
  }
  // The page keeps the last screen as it stands (the last keys may have changed it since the
  // last wait); the page says itself that the program has ended.
  void Close() override {
    Present({*screen_, true});
    Draw();
  }

  void ReadInput(KeyBuffer* keys) override {
    // Events reach the page only while the program gives the thread back.
    if (SteadyClock::now() - lastBlock_ >= kBreathInterval) Block(std::chrono::milliseconds{0});
    KeyBuffer dropped;
    KeyBuffer& to = keys != nullptr ? *keys : dropped;
    for (;;) {
      const int event = qv_take_event(code_, sizeof code_, key_, sizeof key_);
      const int type = event & 15;
      if (type == 0) break;
      switch (type) {
        case 1:
          keyboard_.KeyDown(code_, key_, (event >> 4) & 15, (event & 256) != 0, to);
          break;
        case 2:
          keyboard_.KeyUp(code_, to);
          break;
        case 3:
          keyboard_.Text(key_, to);
          break;
        default:
          keyboard_.Reset();
          break;
      }
    }
    if (keyboard_.TakeFullScreenToggle()) qv_toggle_full_screen();
  }

  // The browser shows the canvas only once the thread is given back, so a frame is drawn there
  // (Block, Close): one that a later frame replaces before then, like the empty screen shown
  // on entering graphics ahead of the title, would never be seen and costs the start.
  void Present(const Frame& frame) override {
    TellQuestion(frame.screen);
    if (!frame.changed) return;  // the canvas keeps what it was given
    undrawn_ = &frame.screen;
  }

  void Draw() {
    if (undrawn_ == nullptr) return;
    const Screen& screen = *undrawn_;
    undrawn_ = nullptr;
    // Pointers, not the array's operator[]: at -Oz it stays a call per pixel, and the page's
    // first frames run before the browser has optimised the code.
    const std::uint8_t* from = screen.Pixels();
    std::uint32_t* to = rgba_.data();
    for (std::uint32_t* end = to + rgba_.size(); to != end; ++to, ++from)
      *to = colours_[*from & 15];
    qv_present(reinterpret_cast<const std::uint8_t*>(rgba_.data()));
    // The rows' text goes with every new canvas, so that the page's copy of it keeps in step.
    rows_.clear();
    for (int row = 1; row <= kTextRows; ++row) {
      rows_ += RowText(screen, row);
      rows_ += '\n';
    }
    qv_rows(rows_.c_str());
  }

  // The page's text field follows the question: told again only when it changed.
  void TellQuestion(const Screen& screen) {
    const Question& q = screen.Asking();
    if (q.number == told_.number && q.open == told_.open && q.text == told_.text &&
        q.caret == told_.caret && screen.Row() == toldRow_) {
      return;
    }
    told_ = q;
    toldRow_ = screen.Row();
    qv_question(q.open ? 1 : 0, Cp437ToUtf8(q.text).c_str(), static_cast<int>(q.caret), toldRow_);
  }

  // Without a timeout the program waits for a key (what the page's tests wait for).
  void Block(std::optional<std::chrono::milliseconds> timeout) override {
    Draw();
    qv_block(timeout ? static_cast<int>(timeout->count()) : -1, timeout ? 0 : 1);
    lastBlock_ = SteadyClock::now();
  }

  void ForgetTypeAhead() override { keyboard_.Reset(); }

  PageKeyboard keyboard_;
  const Screen* screen_ = nullptr;
  const Screen* undrawn_ = nullptr;  // presented and not in the canvas yet
  std::string rows_;
  Question told_;
  int toldRow_ = 0;
  std::uint32_t colours_[16] = {};
  std::array<std::uint32_t, kCanvasWidth * kCanvasHeight> rgba_{};
  SteadyClock::time_point lastBlock_ = SteadyClock::now();
  char code_[64] = {};
  char key_[256] = {};
};

}  // namespace

std::unique_ptr<View> MakeBrowserView() {
  return std::make_unique<BrowserView>();
}

}  // namespace qv::browser

#endif  // __EMSCRIPTEN__
