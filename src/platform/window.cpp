// The window: the canvas in a resizable SDL2 window, scaled by whole numbers with the nearest
// pixel, and SDL's key events handed to the PC keyboard (pc_keyboard.h). SDL2 itself is loaded
// only when a window is made (sdl_library.h). Built without SDL2 the factory says so and the
// layout rules below still compile (and are tested).

#include "platform/window.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "console/run_error.h"
#include "console/screen/font.h"
#include "platform/backends.h"
#include "platform/pc_keyboard.h"
#include "platform/view.h"

#if QV_HAVE_SDL
#include "platform/sdl_library.h"
#include "platform/utf8.h"
#endif

namespace qv {
namespace window {

Rect CanvasRect(int width, int height) {
  if (width <= 0 || height <= 0) return {};
  const int scale = std::min(width / kCanvasWidth, height / kCanvasHeight);
  Rect r;
  if (scale >= 1) {
    r.w = kCanvasWidth * scale;
    r.h = kCanvasHeight * scale;
  } else if (width * kCanvasHeight <= height * kCanvasWidth) {
    r.w = width;
    r.h = width * kCanvasHeight / kCanvasWidth;
  } else {
    r.h = height;
    r.w = height * kCanvasWidth / kCanvasHeight;
  }
  r.x = (width - r.w) / 2;
  r.y = (height - r.h) / 2;
  return r;
}

int ChooseScale(int requested, int usableWidth, int usableHeight) {
  if (requested >= 1) return requested;
  const int fits = std::min(usableWidth / kCanvasWidth, usableHeight / kCanvasHeight);
  return std::clamp(fits, 1, 3);
}

}  // namespace window

#if QV_HAVE_SDL

namespace {

using namespace window;
constexpr std::chrono::milliseconds kPollRedrawInterval{16};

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

class WindowDevice final : public View {
 public:
  WindowDevice(const sdl::Library& sdl, int scale)
      : View(kPollRedrawInterval), sdl_(sdl), requestedScale_(scale) {
    for (int i = 0; i < 16; ++i) {
      const Rgb& c = kPalette[i];
      colours_[i] = 0xff000000u | (std::uint32_t{c.r} << 16) | (std::uint32_t{c.g} << 8) | c.b;
    }
  }
  ~WindowDevice() override {
    Restore();
    sdl_.Quit();
  }

  void Bell() override;

 private:
  bool Open(const Screen& screen) override;
  void Close() override;
  void ReadInput(KeyBuffer* keys) override;
  void Present(const Frame& frame) override;
  void Block(std::optional<std::chrono::milliseconds> timeout) override;
  void ForgetTypeAhead() override { keyboard_.Reset(); }

  // False when the texture could not be written.
  bool Upload(const Screen& screen);
  // Acts on one event; keys go to `keys` (dropped when null). Closing the window ends the run.
  void Handle(const SDL_Event& event, KeyBuffer* keys);
  void Act(const KeyAction& action, KeyBuffer* keys);

  const sdl::Library& sdl_;
  int requestedScale_;
  std::uint32_t colours_[16] = {};
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  SDL_AudioDeviceID audio_ = 0;
  bool audioTried_ = false;
  int audioRate_ = 0;
  bool fullScreen_ = false;
  bool uploadFailed_ = false;  // the texture is behind the canvas: upload at the next Present
  bool needPresent_ = true;
  // The event a Block took from the queue, handled first by the next ReadInput.
  SDL_Event pending_{};
  bool hasPending_ = false;
  PcKeyboard keyboard_;
  // The modifiers as of the last key event handled. Text input follows the key press that made
  // it, so this is what was held when it was typed; SDL's current state may already be later
  // (Alt let go) when events wait in the queue.
  PcModifiers heldModifiers_{};
};

bool WindowDevice::Open(const Screen&) {
  sdl_.SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  window_ = sdl_.CreateWindow("Quadrivox", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                              kCanvasWidth, kCanvasHeight,
                              SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (window_ == nullptr) return false;
  renderer_ = sdl_.CreateRenderer(window_, -1, 0);
  if (renderer_ == nullptr) renderer_ = sdl_.CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  if (renderer_ != nullptr) {
    texture_ = sdl_.CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                  kCanvasWidth, kCanvasHeight);
  }
  if (texture_ == nullptr) {
    Close();
    return false;
  }
  sdl_.SetTextureScaleMode(texture_, SDL_ScaleModeNearest);

  // On a HiDPI display the window is measured in points; the canvas scale counts pixels.
  int pixelsWide = 0, pixelsHigh = 0, pointsWide = 0, pointsHigh = 0;
  sdl_.GetRendererOutputSize(renderer_, &pixelsWide, &pixelsHigh);
  sdl_.GetWindowSize(window_, &pointsWide, &pointsHigh);
  const double density =
      pointsWide > 0 && pixelsWide > 0 ? static_cast<double>(pixelsWide) / pointsWide : 1.0;
  const int display = std::max(0, sdl_.GetWindowDisplayIndex(window_));
  SDL_Rect usable{0, 0, kCanvasWidth, kCanvasHeight};
  if (sdl_.GetDisplayUsableBounds(display, &usable) != 0)
    usable = {0, 0, kCanvasWidth, kCanvasHeight};
  const int scale = ChooseScale(requestedScale_, static_cast<int>(usable.w * density),
                                static_cast<int>(usable.h * density));
  sdl_.SetWindowSize(window_, static_cast<int>(std::lround(kCanvasWidth * scale / density)),
                     static_cast<int>(std::lround(kCanvasHeight * scale / density)));
  sdl_.SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED_DISPLAY(display),
                         SDL_WINDOWPOS_CENTERED_DISPLAY(display));
  sdl_.ShowWindow(window_);
  sdl_.RaiseWindow(window_);
  sdl_.StartTextInput();
  needPresent_ = true;
  hasPending_ = false;
  keyboard_.Reset();
  return true;
}

void WindowDevice::Close() {
  if (window_ == nullptr) return;
  sdl_.StopTextInput();
  if (audio_ != 0) sdl_.CloseAudioDevice(audio_);
  audio_ = 0;
  audioTried_ = false;
  if (texture_ != nullptr) sdl_.DestroyTexture(texture_);
  if (renderer_ != nullptr) sdl_.DestroyRenderer(renderer_);
  sdl_.DestroyWindow(window_);
  texture_ = nullptr;
  renderer_ = nullptr;
  window_ = nullptr;
  fullScreen_ = false;
}

bool WindowDevice::Upload(const Screen& screen) {
  void* pixels = nullptr;
  int pitch = 0;
  if (sdl_.LockTexture(texture_, nullptr, &pixels, &pitch) != 0) return false;
  const std::uint8_t* source = screen.Pixels();
  for (int y = 0; y < kCanvasHeight; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(pixels) + y * pitch);
    const std::uint8_t* from = source + y * kCanvasWidth;
    for (int x = 0; x < kCanvasWidth; ++x) row[x] = colours_[from[x] & 15];
  }
  sdl_.UnlockTexture(texture_);
  return true;
}

void WindowDevice::Present(const Frame& frame) {
  if (frame.changed || uploadFailed_) {
    uploadFailed_ = !Upload(frame.screen);
    needPresent_ = true;
  }
  if (!needPresent_) return;
  int width = 0, height = 0;
  sdl_.GetRendererOutputSize(renderer_, &width, &height);
  const Rect r = CanvasRect(width, height);
  const SDL_Rect target{r.x, r.y, r.w, r.h};
  sdl_.SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  sdl_.RenderClear(renderer_);
  sdl_.RenderCopy(renderer_, texture_, nullptr, &target);
  sdl_.RenderPresent(renderer_);
  needPresent_ = false;
}

void WindowDevice::Act(const KeyAction& action, KeyBuffer* keys) {
  switch (action.kind) {
    case KeyAction::Kind::None:
      break;
    case KeyAction::Kind::Push:
      if (keys != nullptr) keys->Push(action.key);
      break;
    case KeyAction::Kind::Break:
      if (keys != nullptr) keys->RequestBreak();
      break;
    case KeyAction::Kind::ToggleFullScreen:
      // Where the switch is refused the window stays as it was, and so does the next switch.
      if (sdl_.SetWindowFullscreen(window_, fullScreen_ ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) == 0) {
        fullScreen_ = !fullScreen_;
      }
      needPresent_ = true;
      break;
  }
}

void WindowDevice::Handle(const SDL_Event& event, KeyBuffer* keys) {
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
        default:
          needPresent_ = true;  // exposed, resized, restored: draw again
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

void WindowDevice::ReadInput(KeyBuffer* keys) {
  if (hasPending_) {
    hasPending_ = false;
    Handle(pending_, keys);
  }
  SDL_Event event;
  while (sdl_.PollEvent(&event)) Handle(event, keys);
}

void WindowDevice::Block(std::optional<std::chrono::milliseconds> timeout) {
  // Without a timeout, a second at a time: the loop that waits looks again.
  const int ms = timeout ? static_cast<int>(timeout->count()) : 1000;
  if (!hasPending_ && sdl_.WaitEventTimeout(&pending_, ms)) hasPending_ = true;
}

void WindowDevice::Bell() {
  if (!audioTried_) {
    audioTried_ = true;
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

bool WindowBackendBuilt() {
  return true;
}

std::unique_ptr<Device> MakeWindowDevice(int scale, std::string& whyNot) {
  const sdl::Library* library = sdl::Load(whyNot);
  if (library == nullptr) return nullptr;
  // Signals keep their usual meaning; SDL would turn them into a close of the window.
  library->SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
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
  return std::make_unique<WindowDevice>(*library, scale);
}

#else  // !QV_HAVE_SDL

bool WindowBackendBuilt() {
  return false;
}

std::unique_ptr<Device> MakeWindowDevice(int, std::string& whyNot) {
  whyNot = "this build has no window backend (SDL2 was not found when it was built)";
  return nullptr;
}

#endif

}  // namespace qv
