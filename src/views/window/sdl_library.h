#pragma once
// SDL2, loaded only when a window is wanted. Linked in, its loader would map SDL2 and the some
// fifty libraries behind it (X11, Wayland, sound servers, ...) into every run, a headless or
// terminal one included, before main starts. The headers still give the types and constants;
// the functions come from the table below.

#include <SDL.h>

#include <string>

namespace qv::sdl {

// The library's soname, for the system's loader to find the usual way.
inline constexpr char kLibraryName[] = "libSDL2-2.0.so.0";

// Every SDL function the window calls, without its SDL_ prefix. The newest of them
// (GetDisplayUsableBounds) came with SDL 2.0.5.
#define QV_SDL_FUNCTIONS(X)   \
  X(CloseAudioDevice)         \
  X(CreateWindow)             \
  X(DestroyWindow)            \
  X(FillRect)                 \
  X(GetCurrentVideoDriver)    \
  X(GetDisplayUsableBounds)   \
  X(GetError)                 \
  X(GetQueuedAudioSize)       \
  X(GetWindowDisplayIndex)    \
  X(GetWindowSize)            \
  X(GetWindowSurface)         \
  X(HideWindow)               \
  X(InitSubSystem)            \
  X(MapRGB)                   \
  X(OpenAudioDevice)          \
  X(PauseAudioDevice)         \
  X(PollEvent)                \
  X(QueueAudio)               \
  X(Quit)                     \
  X(RaiseWindow)              \
  X(SetClipboardText)         \
  X(SetHint)                  \
  X(SetHintWithPriority)      \
  X(SetWindowFullscreen)      \
  X(SetWindowMinimumSize)     \
  X(SetWindowPosition)        \
  X(SetWindowSize)            \
  X(SetWindowTitle)           \
  X(ShowWindow)               \
  X(StartTextInput)           \
  X(StopTextInput)            \
  X(UpdateWindowSurface)      \
  X(UpdateWindowSurfaceRects) \
  X(WaitEvent)                \
  X(WaitEventTimeout)

struct Library {
#define QV_SDL_POINTER(name) decltype(&::SDL_##name) name = nullptr;
  QV_SDL_FUNCTIONS(QV_SDL_POINTER)
#undef QV_SDL_POINTER
};

// The library with every function resolved, loaded on the first call and kept for the rest of
// the run (SDL is not made to be unloaded). Null when the library or one of its functions is
// missing, with a one-line reason naming the library in `whyNot`; a later call tries again.
const Library* Load(std::string& whyNot);

// SDL's reason (GetError's text) as a message may show it.
std::string ShownReason(const char* text);

}  // namespace qv::sdl
