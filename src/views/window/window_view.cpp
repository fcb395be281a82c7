// The window: the canvas in a resizable SDL2 window, scaled by whole numbers with the nearest
// pixel, and SDL's key events handed to the PC keyboard (pc_keyboard.h). The canvas goes
// straight into the window's own pixels (SDL's window surface): a 16-colour picture needs no 3-D
// stack, and the renderer's would load OpenGL and a shader compiler into a window that shows
// one. SDL2 itself is loaded only when a window is made (sdl_library.h). Built without SDL2 the
// factory says so. This file keeps the event loop and the drawing; beside it are the layout
// rules (window_layout), the window's first size (placement), the keys (sdl_keys), the bell
// (bell_tone), the screenshot and clipboard keys, and the X11 errors (x11_errors).

#include <memory>
#include <string>

#include "views/views.h"

#if QV_HAVE_SDL
#include <algorithm>
#include <bitset>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "common/utf8.h"
#include "console/run_error.h"
#include "console/screen/font.h"
#include "views/pc_keyboard.h"
#include "views/view_skeleton.h"
#include "views/window/bell_tone.h"
#include "views/window/clipboard.h"
#include "views/window/placement.h"
#include "views/window/screenshot.h"
#include "views/window/sdl_keys.h"
#include "views/window/sdl_library.h"
#include "views/window/video_driver.h"
#include "views/window/window_layout.h"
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

class WindowView final : public ViewSkeleton {
 public:
  WindowView(const sdl::Library& sdl, SDL_Window* window, int scale)
      : ViewSkeleton(kPollRedrawInterval),
        sdl_(sdl),
        window_(window),
        requestedScale_(scale),
        bell_(sdl) {}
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

  // Converts canvas rows into the window's pixels: all of them (with the black around) when
  // `whole`, else those changed since the last time; then sends what changed to the display.
  void Draw(bool whole);
  // Acts on one event; keys go to `keys` (dropped when null). Closing the window ends the run.
  void Handle(const SDL_Event& event, KeyBuffer* keys);
  void Act(const KeyAction& action, KeyBuffer* keys);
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
  BellTone bell_;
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

bool WindowView::Open(const Screen& screen) {
  screen_ = &screen;
  // Once: a window opened again keeps the size it was given.
  if (!placed_) PlaceWindow(sdl_, window_, requestedScale_);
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
  bell_.Close();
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
      if (screen_ != nullptr) Notify(SaveScreenshot(*screen_));
      break;
    case KeyAction::Kind::CopyText:
      if (screen_ != nullptr) Notify(CopyScreenText(sdl_, *screen_));
      break;
  }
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
  // A notice in the title goes when its time is up. Without a timeout or a notice only an event
  // ends the wait: a window waiting for a key does not wake up.
  std::optional<std::chrono::milliseconds> wait = timeout;
  if (noticeUntil_) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(
        std::max(Clock::duration::zero(), *noticeUntil_ - Clock::now()));
    wait = wait ? std::min(*wait, left) : left;
  }
  if (!hasPending_) {
    hasPending_ = (wait ? sdl_.WaitEventTimeout(&pending_, static_cast<int>(wait->count()))
                        : sdl_.WaitEvent(&pending_)) != 0;
  }
  ExpireNotice();
}

void WindowView::Bell() {
  bell_.Ring();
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
  // The driver of the display the session has, alone: SDL would otherwise try each driver it
  // was built with, in its own order, where that display is not there. The hint is named as
  // the variable is, and overrides it where it is set but empty; SDL before 2.0.22 reads only
  // the variable and tries them all.
  const Session session = Session::FromEnvironment();
  const char* wanted = VideoDriverFor(session);
  if (wanted != nullptr) library->SetHintWithPriority("SDL_VIDEODRIVER", wanted, SDL_HINT_OVERRIDE);
  if (wanted == nullptr || std::strcmp(wanted, "wayland") == 0) QuietWayland();
  // Before SDL starts, which keeps the X error handler it finds.
  IgnoreErrorsOfGoneWindows();
  if (library->InitSubSystem(SDL_INIT_VIDEO) != 0) {
    // A driver the user chose says why itself; the session's display not answering is what
    // SDL's "x11 not available" means.
    whyNot = "no window can be opened: " + (session.asked.empty()
                                                ? UnreachableDisplays(session)
                                                : sdl::ShownReason(library->GetError()));
    library->Quit();
    return nullptr;
  }
  // With no desktop to show it on, SDL falls back to drawing off screen, and the program would
  // wait for keys in a window nobody sees; only a driver asked for by name may be one of those.
  const char* driver = library->GetCurrentVideoDriver();
  const bool invisible = driver != nullptr && (std::strcmp(driver, "offscreen") == 0 ||
                                               std::strcmp(driver, "dummy") == 0);
  if (invisible && session.asked != driver) {
    whyNot = "no window can be opened: " + UnreachableDisplays(session);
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
    whyNot = "no window can be opened on this display: " + sdl::ShownReason(library->GetError());
    if (window != nullptr) library->DestroyWindow(window);
    library->Quit();
    return nullptr;
  }
  CatchConnectionLoss(driver, std::move(onDisplayLost));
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
