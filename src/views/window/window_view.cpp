// The window: the canvas in a resizable SDL2 window, scaled by whole numbers with the nearest
// pixel, and SDL's key events handed to the PC keyboard (pc_keyboard.h). The canvas goes
// straight into the window's own pixels (SDL's window surface): a 16-colour picture needs no 3-D
// stack, and the renderer's would load OpenGL and a shader compiler into a window that shows
// one. SDL2 itself is loaded only when a window is made (sdl_library.h). Built without SDL2 the
// factory says so; the layout rules are in window_layout.cpp.

#include <sys/stat.h>

#include <algorithm>
#include <bitset>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "console/run_error.h"
#include "console/screen/font.h"
#include "views/pc_keyboard.h"
#include "views/view_skeleton.h"
#include "views/views.h"
#include "views/window/window_layout.h"

#if QV_HAVE_SDL
#include <dlfcn.h>

#include <cstdio>
#include <iostream>

#include "common/png_writer.h"
#include "common/printable.h"
#include "common/utf8.h"
#include "console/screen/screen_text.h"
#include "views/window/sdl_library.h"
#include "views/window/x11_errors.h"
#endif

namespace qv {

#if QV_HAVE_SDL

namespace {

using namespace window;
constexpr std::chrono::milliseconds kPollRedrawInterval{16};
// How long the title says where a screenshot went.
constexpr std::chrono::seconds kTitleNoticeTime{4};
constexpr char kTitle[] = "Quadrivox";

// What ends the run when the display goes away under the window, given when it is made: Xlib's
// handler has no way to reach the window it belongs to.
DisplayLostHandler displayLost;
// The display the window is on, for the line that says it went away.
std::string displayName;

// Xlib calls this when the connection to the X server breaks, from inside whatever request
// noticed it, and ends the process when it returns. Nothing here may go back into Xlib: the
// run ends from here, with what it leaves written (the program's handler exits).
int ConnectionLost(void*) {
  const std::string what = "the window's display" + (displayName.empty() ? "" : " " + displayName) +
                           " went away (the X server ended or the connection broke)";
  if (displayLost) displayLost(what);
  std::cerr << "quadrivox: " << what << std::endl;
  std::_Exit(2);
}

// Where SDL draws with X11, the connection's IO error handler is Xlib's, process-wide: ours
// replaces the default one that prints its own message and exits 1.
void CatchConnectionLoss(const char* driver) {
  if (driver == nullptr || std::strcmp(driver, "x11") != 0) return;
  // SDL has loaded libX11 already; this finds that copy and loads nothing new.
  void* x11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD);
  if (x11 == nullptr) return;
  using Handler = int (*)(void*);
  using SetHandler = Handler (*)(Handler);
  // A function pointer from dlsym's object pointer: POSIX guarantees the round trip.
  if (auto set = reinterpret_cast<SetHandler>(dlsym(x11, "XSetIOErrorHandler"))) {
    set(ConnectionLost);
  }
  const char* name = std::getenv("DISPLAY");
  displayName = name != nullptr ? Printable(name) : "";
  dlclose(x11);  // SDL still holds it
}

void IgnoreAlsaMessage(const char*, int, const char*, int, const char*, ...) {}

// ALSA reports a missing sound card in eight lines on standard error, one per layer of its
// configuration, before SDL hears of it. Its messages go to a handler of our own that drops
// them; the bell says once, in one line, that it is silent. libasound is the one SDL loads.
void QuietAlsa() {
  void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
  if (alsa == nullptr) return;  // no ALSA: nothing to quieten, and SDL will not use it
  using ErrorHandler = void (*)(const char*, int, const char*, int, const char*, ...);
  using SetErrorHandler = int (*)(ErrorHandler);
  if (auto set = reinterpret_cast<SetErrorHandler>(dlsym(alsa, "snd_lib_error_set_handler"))) {
    set(IgnoreAlsaMessage);
  }
  // Kept loaded: the handler must stay where ALSA calls it.
}

// SDL's reason as a message may show it.
std::string ShownReason(const char* text) {
  return Printable(text != nullptr && *text != '\0' ? text : "no reason given");
}

// The keys found by their place on the keyboard, and those found by what they are marked with
// (where [ \ ] and - stand differs from layout to layout).
constexpr std::pair<SDL_Scancode, PcKey> kScancodeKeys[] = {
    {SDL_SCANCODE_RETURN, {PcKey::Kind::Enter}}, {SDL_SCANCODE_RETURN2, {PcKey::Kind::Enter}},
    {SDL_SCANCODE_ESCAPE, {PcKey::Kind::Esc}},   {SDL_SCANCODE_BACKSPACE, {PcKey::Kind::Backspace}},
    {SDL_SCANCODE_TAB, {PcKey::Kind::Tab}},      {SDL_SCANCODE_UP, GreyKey(Key::Up)},
    {SDL_SCANCODE_DOWN, GreyKey(Key::Down)},     {SDL_SCANCODE_LEFT, GreyKey(Key::Left)},
    {SDL_SCANCODE_RIGHT, GreyKey(Key::Right)},   {SDL_SCANCODE_HOME, GreyKey(Key::Home)},
    {SDL_SCANCODE_END, GreyKey(Key::End)},       {SDL_SCANCODE_PAGEUP, GreyKey(Key::PgUp)},
    {SDL_SCANCODE_PAGEDOWN, GreyKey(Key::PgDn)}, {SDL_SCANCODE_INSERT, GreyKey(Key::Ins)},
    {SDL_SCANCODE_DELETE, GreyKey(Key::Del)},
};
constexpr std::pair<SDL_Keycode, PcKey> kSymbolKeys[] = {
    {SDLK_LEFTBRACKET, {PcKey::Kind::LeftBracket}},
    {SDLK_BACKSLASH, {PcKey::Kind::Backslash}},
    {SDLK_RIGHTBRACKET, {PcKey::Kind::RightBracket}},
    {SDLK_MINUS, {PcKey::Kind::Minus}},
};

PcKey PcKeyOf(const SDL_Keysym& keysym) {
  using K = PcKey::Kind;
  const SDL_Scancode sc = keysym.scancode;
  const SDL_Keycode sym = keysym.sym;
  // The number pad and the digit row by position; letters by the layout, so Ctrl+Z is the key
  // marked Z.
  if (sc >= SDL_SCANCODE_KP_1 && sc <= SDL_SCANCODE_KP_9) {
    return {K::KeypadDigit, sc - SDL_SCANCODE_KP_1 + 1};
  }
  if (sc == SDL_SCANCODE_KP_0) return {K::KeypadDigit, 0};
  if (sc == SDL_SCANCODE_KP_PERIOD) return {K::KeypadPeriod, 0};
  if (sc == SDL_SCANCODE_KP_ENTER) return {K::KeypadEnter, 0};
  if (sym >= SDLK_a && sym <= SDLK_z) return {K::Letter, static_cast<int>(sym)};
  if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z) return {K::Letter, 'a' + (sc - SDL_SCANCODE_A)};
  if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_9) return {K::Digit, sc - SDL_SCANCODE_1 + 1};
  if (sc == SDL_SCANCODE_0) return {K::Digit, 0};
  if (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F12)
    return {K::Function, sc - SDL_SCANCODE_F1 + 1};
  if (sc >= SDL_SCANCODE_F13 && sc <= SDL_SCANCODE_F24) {
    return {K::Function, sc - SDL_SCANCODE_F13 + 13};
  }
  if (sym == SDLK_PAUSE || sc == SDL_SCANCODE_PAUSE) return {K::Pause, 0};
  if (sym == SDLK_SCROLLLOCK || sc == SDL_SCANCODE_SCROLLLOCK) return {K::ScrollLock, 0};
  if (sym == SDLK_CANCEL || sc == SDL_SCANCODE_CANCEL) return {K::Cancel, 0};
  for (const auto& [code, pcKey] : kScancodeKeys) {
    if (code == sc) return pcKey;
  }
  for (const auto& [code, pcKey] : kSymbolKeys) {
    if (code == sym) return pcKey;
  }
  return {};
}

PcModifiers ModifiersOf(Uint16 mod) {
  PcModifiers m;
  m.ctrl = (mod & KMOD_CTRL) != 0;
  // AltGr shows as the mode key on X11: it types characters, it is not Alt.
  m.alt = (mod & KMOD_ALT) != 0 && (mod & KMOD_MODE) == 0;
  m.shift = (mod & KMOD_SHIFT) != 0;
  m.numLock = (mod & KMOD_NUM) != 0;
  return m;
}

class WindowView final : public ViewSkeleton {
 public:
  WindowView(const sdl::Library& sdl, SDL_Window* window, int scale)
      : ViewSkeleton(kPollRedrawInterval), sdl_(sdl), window_(window), requestedScale_(scale) {}
  ~WindowView() override {
    Restore();
    sdl_.DestroyWindow(window_);
    sdl_.Quit();
  }

  void Bell() override;

 private:
  using Clock = std::chrono::steady_clock;

  bool Open(const Screen& screen) override;
  void Close() override;
  void ReadInput(KeyBuffer* keys) override;
  void Present(const Frame& frame) override;
  void Block(std::optional<std::chrono::milliseconds> timeout) override;
  void ForgetTypeAhead() override { keyboard_.Reset(); }

  // Sizes the window for its scale on the display it opens on, never larger than its usable
  // part (a scale that does not fit is lowered, and said so once).
  void Place();
  // Converts canvas rows into the window's pixels: all of them (with the black around) when
  // `whole`, else those changed since the last time; then sends what changed to the display.
  void Draw(bool whole);
  // Acts on one event; keys go to `keys` (dropped when null). Closing the window ends the run.
  void Handle(const SDL_Event& event, KeyBuffer* keys);
  void Act(const KeyAction& action, KeyBuffer* keys);
  void SaveScreenshot();
  void CopyText();
  // Shows `notice` in the title for a few seconds.
  void Notify(const std::string& notice);
  void ExpireNotice();

  const sdl::Library& sdl_;
  SDL_Window* window_;
  int requestedScale_;
  bool placed_ = false;
  const Screen* screen_ = nullptr;
  // The window's pixels as SDL last gave them, and the colours in their format.
  SDL_Surface* surface_ = nullptr;
  Uint32 colours_[16] = {};
  std::vector<std::uint8_t> rowBuffer_;  // one canvas row scaled, in the surface's format
  std::uint64_t drawnGeneration_ = 0;    // the canvas as last drawn into the surface
  bool redrawWhole_ = true;              // resized, new surface, or full screen switched
  bool resend_ = true;                   // exposed: the display needs the pixels again
  SDL_AudioDeviceID audio_ = 0;
  bool audioTried_ = false;
  int audioRate_ = 0;
  bool fullScreen_ = false;
  std::optional<Clock::time_point> noticeUntil_;
  // The event a Block took from the queue, handled first by the next ReadInput.
  SDL_Event pending_{};
  bool hasPending_ = false;
  PcKeyboard keyboard_;
  // The modifiers as of the last key event handled. Text input follows the key press that made
  // it, so this is what was held when it was typed; SDL's current state may already be later
  // (Alt let go) when events wait in the queue.
  PcModifiers heldModifiers_{};
};

void WindowView::Place() {
  // On a HiDPI display the window is measured in points; the canvas scale counts pixels.
  int pointsWide = 0, pointsHigh = 0;
  sdl_.GetWindowSize(window_, &pointsWide, &pointsHigh);
  SDL_Surface* surface = sdl_.GetWindowSurface(window_);
  const double density = surface != nullptr && pointsWide > 0 && surface->w > 0
                             ? static_cast<double>(surface->w) / pointsWide
                             : 1.0;
  const auto points = [density](int pixels) {
    return std::max(1, static_cast<int>(std::lround(pixels / density)));
  };
  const int display = std::max(0, sdl_.GetWindowDisplayIndex(window_));
  SDL_Rect usable{0, 0, 0, 0};
  const bool known =
      sdl_.GetDisplayUsableBounds(display, &usable) == 0 && usable.w > 0 && usable.h > 0;
  const int usableWide = known ? static_cast<int>(usable.w * density) : kCanvasWidth;
  const int usableHigh = known ? static_cast<int>(usable.h * density) : kCanvasHeight;
  const int scale = ChooseScale(requestedScale_, usableWide, usableHigh);
  if (requestedScale_ >= 1 && scale < requestedScale_) {
    std::cerr << "quadrivox: --scale=" << requestedScale_ << " does not fit the desktop ("
              << usableWide << " x " << usableHigh
              << " pixels free): the window opens at --scale=" << scale << "\n";
  }
  // The canvas at scale 1 is the smallest window its text stays readable in; a desktop smaller
  // still gets the largest window with the canvas's aspect that it holds.
  const Rect smallest =
      known ? CanvasRect(std::min(usableWide, kCanvasWidth), std::min(usableHigh, kCanvasHeight))
            : Rect{0, 0, kCanvasWidth, kCanvasHeight};
  sdl_.SetWindowMinimumSize(window_, points(smallest.w), points(smallest.h));
  const int wide = std::max(smallest.w, kCanvasWidth * scale);
  const int high = std::max(smallest.h, kCanvasHeight * scale);
  sdl_.SetWindowSize(window_, points(std::min(wide, known ? usableWide : wide)),
                     points(std::min(high, known ? usableHigh : high)));
  sdl_.SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED_DISPLAY(display),
                         SDL_WINDOWPOS_CENTERED_DISPLAY(display));
}

bool WindowView::Open(const Screen& screen) {
  screen_ = &screen;
  if (!placed_) Place();  // once: a window opened again keeps the size it was given
  placed_ = true;
  sdl_.ShowWindow(window_);
  sdl_.RaiseWindow(window_);
  sdl_.StartTextInput();
  redrawWhole_ = true;
  hasPending_ = false;
  keyboard_.Reset();
  return true;
}

void WindowView::Close() {
  sdl_.StopTextInput();
  if (audio_ != 0) sdl_.CloseAudioDevice(audio_);
  audio_ = 0;
  audioTried_ = false;
  if (fullScreen_) sdl_.SetWindowFullscreen(window_, 0);
  fullScreen_ = false;
  sdl_.HideWindow(window_);
  surface_ = nullptr;
}

void WindowView::Draw(bool whole) {
  SDL_Surface* surface = sdl_.GetWindowSurface(window_);
  if (surface == nullptr) return;  // tried again at the next Present
  const int bytes = surface->format->BytesPerPixel;
  if (surface != surface_) {
    surface_ = surface;
    for (int i = 0; i < 16; ++i) {
      colours_[i] = sdl_.MapRGB(surface->format, kPalette[i].r, kPalette[i].g, kPalette[i].b);
    }
    whole = true;
  }
  const Rect r = CanvasRect(surface->w, surface->h);
  if (r.w <= 0 || r.h <= 0) return;
  const std::bitset<kCanvasHeight> changed =
      whole ? std::bitset<kCanvasHeight>().set() : screen_->ChangedRows(drawnGeneration_);
  drawnGeneration_ = screen_->Generation();
  if (changed.none()) return;
  if (whole) sdl_.FillRect(surface, nullptr, sdl_.MapRGB(surface->format, 0, 0, 0));

  // Each window row shows the canvas row under its centre (a whole scale repeats each row
  // scale times; a window smaller than the canvas skips some), and likewise each column.
  rowBuffer_.resize(static_cast<std::size_t>(r.w) * bytes);
  std::vector<SDL_Rect> spans;
  const std::uint8_t* pixels = screen_->Pixels();
  int lastRow = -1;
  for (int y = 0; y < r.h; ++y) {
    const int row = static_cast<int>(static_cast<long>(y) * kCanvasHeight / r.h);
    if (!changed[static_cast<std::size_t>(row)]) continue;
    if (row != lastRow) {
      const std::uint8_t* from = pixels + row * kCanvasWidth;
      std::uint8_t* to = rowBuffer_.data();
      for (int x = 0; x < r.w; ++x, to += bytes) {
        const Uint32 colour = colours_[from[static_cast<long>(x) * kCanvasWidth / r.w] & 15];
        switch (bytes) {
          case 4: {
            std::memcpy(to, &colour, 4);
            break;
          }
          case 2: {
            const auto c16 = static_cast<std::uint16_t>(colour);
            std::memcpy(to, &c16, 2);
            break;
          }
          default:  // 3 bytes: the value's low bytes, in memory order
            for (int b = 0; b < bytes; ++b) to[b] = static_cast<std::uint8_t>(colour >> (8 * b));
            break;
        }
      }
      lastRow = row;
    }
    std::memcpy(static_cast<std::uint8_t*>(surface->pixels) +
                    static_cast<long>(r.y + y) * surface->pitch + static_cast<long>(r.x) * bytes,
                rowBuffer_.data(), rowBuffer_.size());
    if (!spans.empty() && spans.back().y + spans.back().h == r.y + y) {
      ++spans.back().h;
    } else {
      spans.push_back({r.x, r.y + y, r.w, 1});
    }
  }
  if (whole) {
    sdl_.UpdateWindowSurface(window_);
  } else {
    sdl_.UpdateWindowSurfaceRects(window_, spans.data(), static_cast<int>(spans.size()));
  }
}

void WindowView::Present(const Frame& frame) {
  ExpireNotice();
  if (redrawWhole_) {
    redrawWhole_ = false;
    resend_ = false;
    Draw(true);
    return;
  }
  if (frame.changed) Draw(false);
  if (resend_) {
    resend_ = false;
    sdl_.UpdateWindowSurface(window_);
  }
}

void WindowView::Act(const KeyAction& action, KeyBuffer* keys) {
  switch (action.kind) {
    case KeyAction::Kind::None:
      break;
    case KeyAction::Kind::Push:
      if (keys != nullptr) keys->Push(*action.key);
      break;
    case KeyAction::Kind::Break:
      if (keys != nullptr) keys->RequestBreak();
      break;
    case KeyAction::Kind::ToggleFullScreen:
      // Where the switch is refused the window stays as it was, and so does the next switch.
      if (sdl_.SetWindowFullscreen(window_, fullScreen_ ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) == 0) {
        fullScreen_ = !fullScreen_;
      }
      redrawWhole_ = true;
      break;
    case KeyAction::Kind::Screenshot:
      SaveScreenshot();
      break;
    case KeyAction::Kind::CopyText:
      CopyText();
      break;
  }
}

void WindowView::SaveScreenshot() {
  if (screen_ == nullptr) return;
  const std::string dir = PicturesDirectory(std::getenv("XDG_PICTURES_DIR"),
                                            std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"));
  char stamp[32] = "screen";
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  if (localtime_r(&now, &local) != nullptr) {
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d-%H%M%S", &local);
  }
  std::string error;
  for (int n = 1; n <= 1000; ++n) {
    const std::string path = (dir == "." ? std::string() : dir + "/") + "quadrivox-" + stamp +
                             (n == 1 ? "" : std::string("-").append(std::to_string(n))) + ".png";
    bool exists = false;
    if (WriteNewPng(*screen_, path, error, exists)) {
      Notify("screenshot saved to " + Printable(path));
      return;
    }
    if (!exists) break;
  }
  Notify(error.empty() ? "no screenshot: too many with this time's name" : error);
}

void WindowView::CopyText() {
  if (screen_ == nullptr) return;
  std::string text = ScreenText(*screen_);
  // Rows below the last one with anything on it are not part of what was on the screen.
  while (text.size() >= 2 && text[text.size() - 1] == '\n' && text[text.size() - 2] == '\n') {
    text.pop_back();
  }
  if (text == "\n") text.clear();
  Notify(sdl_.SetClipboardText(text.c_str()) == 0
             ? "the screen's text is on the clipboard"
             : "the text could not be copied: " + ShownReason(sdl_.GetError()));
}

void WindowView::Notify(const std::string& notice) {
  sdl_.SetWindowTitle(window_, (std::string(kTitle) + " - " + notice).c_str());
  noticeUntil_ = Clock::now() + kTitleNoticeTime;
}

void WindowView::ExpireNotice() {
  if (!noticeUntil_ || Clock::now() < *noticeUntil_) return;
  noticeUntil_.reset();
  sdl_.SetWindowTitle(window_, kTitle);
}

void WindowView::Handle(const SDL_Event& event, KeyBuffer* keys) {
  switch (event.type) {
    case SDL_QUIT:
      throw ProgramEnd{0};
    case SDL_WINDOWEVENT:
      switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
          throw ProgramEnd{0};
        case SDL_WINDOWEVENT_FOCUS_LOST:
          keyboard_.Reset();
          heldModifiers_ = {};
          break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESIZED:
          redrawWhole_ = true;  // the window's pixels are new
          break;
        default:
          resend_ = true;  // exposed, restored: show the pixels again
          break;
      }
      break;
    case SDL_KEYDOWN:
      heldModifiers_ = ModifiersOf(event.key.keysym.mod);
      Act(keyboard_.KeyDown(PcKeyOf(event.key.keysym), heldModifiers_, event.key.repeat != 0),
          keys);
      break;
    case SDL_KEYUP:
      heldModifiers_ = ModifiersOf(event.key.keysym.mod);
      if (event.key.keysym.scancode == SDL_SCANCODE_LALT ||
          event.key.keysym.scancode == SDL_SCANCODE_RALT) {
        if (auto k = keyboard_.AltReleased(); k && keys != nullptr) keys->Push(*k);
      }
      break;
    case SDL_TEXTINPUT: {
      const std::string_view text = event.text.text;
      for (std::size_t pos = 0; pos < text.size();) {
        const Utf8Character c = DecodeUtf8(text, pos);
        pos += std::max<std::size_t>(c.length, 1);  // a malformed byte is skipped
        if (c.length == 0) continue;
        if (auto k = keyboard_.Text(c.code, heldModifiers_); k && keys != nullptr) keys->Push(*k);
      }
      break;
    }
    default:
      break;
  }
}

void WindowView::ReadInput(KeyBuffer* keys) {
  if (hasPending_) {
    hasPending_ = false;
    Handle(pending_, keys);
  }
  SDL_Event event;
  while (sdl_.PollEvent(&event)) Handle(event, keys);
}

void WindowView::Block(std::optional<std::chrono::milliseconds> timeout) {
  // Without a timeout, a second at a time: the loop that waits looks again. A notice in the
  // title goes when its time is up.
  std::chrono::milliseconds wait = timeout.value_or(std::chrono::milliseconds{1000});
  if (noticeUntil_) {
    wait = std::min(wait, std::chrono::ceil<std::chrono::milliseconds>(
                              std::max(Clock::duration::zero(), *noticeUntil_ - Clock::now())));
  }
  if (!hasPending_ && sdl_.WaitEventTimeout(&pending_, static_cast<int>(wait.count()))) {
    hasPending_ = true;
  }
  ExpireNotice();
}

void WindowView::Bell() {
  if (!audioTried_) {
    audioTried_ = true;
    QuietAlsa();
    if (sdl_.InitSubSystem(SDL_INIT_AUDIO) == 0) {
      SDL_AudioSpec want{};
      want.freq = 22050;
      want.format = AUDIO_S16SYS;
      want.channels = 1;
      want.samples = 512;
      SDL_AudioSpec have{};
      audio_ = sdl_.OpenAudioDevice(nullptr, 0, &want, &have, 0);
      audioRate_ = have.freq > 0 ? have.freq : want.freq;
      if (audio_ != 0) sdl_.PauseAudioDevice(audio_, 0);
    }
    static bool told = false;  // once per run, however often the window opens
    if (audio_ == 0 && !told) {
      told = true;
      std::cerr << "quadrivox: no sound device, the bell is silent ("
                << ShownReason(sdl_.GetError()) << ")\n";
    }
  }
  if (audio_ == 0) return;                          // no sound device: the bell is silent
  if (sdl_.GetQueuedAudioSize(audio_) > 0) return;  // one beep at a time
  // A square wave near the PC speaker's beep, with short ramps so it does not click.
  constexpr int kFrequency = 880;
  constexpr int kMilliseconds = 120;
  const int count = audioRate_ * kMilliseconds / 1000;
  const int ramp = audioRate_ / 200;
  std::vector<std::int16_t> samples(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    const int edge = std::min({i, count - 1 - i, ramp});
    const int amplitude = 4000 * edge / std::max(ramp, 1);
    const bool high = (i * 2 * kFrequency / audioRate_) % 2 == 0;
    samples[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(high ? amplitude : -amplitude);
  }
  sdl_.QueueAudio(audio_, samples.data(),
                  static_cast<Uint32>(samples.size() * sizeof(std::int16_t)));
}

}  // namespace

bool WindowViewBuilt() {
  return true;
}

std::unique_ptr<View> MakeWindowView(int scale, DisplayLostHandler onDisplayLost,
                                     std::string& whyNot) {
  const sdl::Library* library = sdl::Load(whyNot);
  if (library == nullptr) return nullptr;
  // Signals keep their usual meaning; SDL would turn them into a close of the window.
  library->SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // A calculator has no business keeping the screen saver away; asking the desktop to would
  // also start a D-Bus session (a helper process where there is none) before the first frame.
  library->SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  // SDL keeps the X error handler it finds at start and puts it back as it quits, while its
  // second connection may still report a wake-up sent to the window just destroyed: the handler
  // that lets those pass must be in place before SDL starts. libX11 is the copy SDL loads.
  const char* x = std::getenv("DISPLAY");
  if (x != nullptr && *x != '\0') {
    if (void* x11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL)) {
      if (void* set = dlsym(x11, "XSetErrorHandler")) IgnoreErrorsOfGoneWindows(set);
    }
  }
  if (library->InitSubSystem(SDL_INIT_VIDEO) != 0) {
    whyNot = std::string("no window can be opened: ") + library->GetError();
    library->Quit();
    return nullptr;
  }
  // With no desktop to show it on, SDL falls back to drawing off screen, and the program would
  // wait for keys in a window nobody sees; only a driver asked for by name may be one of those.
  const char* driver = library->GetCurrentVideoDriver();
  const char* asked = std::getenv("SDL_VIDEODRIVER");
  const bool invisible = driver != nullptr && (std::strcmp(driver, "offscreen") == 0 ||
                                               std::strcmp(driver, "dummy") == 0);
  if (invisible && (asked == nullptr || std::strcmp(asked, driver) != 0)) {
    whyNot = "no window can be opened: no desktop display (set DISPLAY or WAYLAND_DISPLAY)";
    library->Quit();
    return nullptr;
  }
  // On X11 the window's own pixels (shared memory), not a texture drawn by a renderer, so that
  // nothing of OpenGL is loaded. Read when the window's surface is first asked for; a driver
  // without pixels of its own (Wayland) keeps SDL's texture.
  if (driver != nullptr && std::strcmp(driver, "x11") == 0) {
    library->SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  }
  // The window is made now, hidden, so that a display it cannot be shown on (one whose pixels
  // SDL cannot write, such as an 8-bit screen) is refused before anything runs.
  SDL_Window* window = library->CreateWindow(
      kTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kCanvasWidth, kCanvasHeight,
      SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (window == nullptr || library->GetWindowSurface(window) == nullptr) {
    whyNot = "no window can be opened on this display: " + ShownReason(library->GetError());
    if (window != nullptr) library->DestroyWindow(window);
    library->Quit();
    return nullptr;
  }
  displayLost = std::move(onDisplayLost);
  CatchConnectionLoss(driver);
  return std::make_unique<WindowView>(*library, window, scale);
}

#else  // !QV_HAVE_SDL

bool WindowViewBuilt() {
  return false;
}

std::unique_ptr<View> MakeWindowView(int, DisplayLostHandler, std::string& whyNot) {
  whyNot = "this build has no window backend (SDL2 was not found when it was built)";
  return nullptr;
}

#endif

}  // namespace qv
