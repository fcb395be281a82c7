// SDL2 loaded at run time: its functions looked up by name when the first window is made.

#include "views/window/sdl_library.h"

#include <dlfcn.h>

#include <string_view>

#include "common/printable.h"

namespace qv::sdl {

namespace {

// dlerror's text, without the library name it usually starts with (the reason names it once).
std::string LoaderError() {
  const char* text = dlerror();
  std::string_view reason = text != nullptr ? text : "unknown error";
  const std::string_view prefix = kLibraryName;
  if (reason.substr(0, prefix.size()) == prefix && reason.substr(prefix.size(), 2) == ": ") {
    reason.remove_prefix(prefix.size() + 2);
  }
  return std::string(reason);
}

}  // namespace

const Library* Load(std::string& whyNot) {
  static Library library;
  static bool loaded = false;
  if (loaded) return &library;

  void* handle = dlopen(kLibraryName, RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    whyNot = std::string("no window can be opened: cannot load ") + kLibraryName + " (" +
             LoaderError() + ")";
    return nullptr;
  }
  Library resolved;
  const char* missing = nullptr;
  // A function pointer from dlsym's object pointer: POSIX guarantees the round trip.
#define QV_SDL_RESOLVE(name)                                                                \
  if (missing == nullptr) {                                                                 \
    resolved.name = reinterpret_cast<decltype(resolved.name)>(dlsym(handle, "SDL_" #name)); \
    if (resolved.name == nullptr) missing = "SDL_" #name;                                   \
  }
  QV_SDL_FUNCTIONS(QV_SDL_RESOLVE)
#undef QV_SDL_RESOLVE
  if (missing != nullptr) {
    whyNot = std::string("no window can be opened: ") + kLibraryName + " has no " + missing +
             " (SDL 2.0.5 or later is needed)";
    dlclose(handle);
    return nullptr;
  }
  library = resolved;
  loaded = true;
  return &library;
}

std::string ShownReason(const char* text) {
  return Printable(text != nullptr && *text != '\0' ? text : "no reason given");
}

}  // namespace qv::sdl
