// The window's video driver: the one the session has, so that SDL neither loads nor probes the
// others (and their libraries do not complain on standard error about displays nobody asked for).

#include "views/window/video_driver.h"

#include <dlfcn.h>

#include <cstdarg>
#include <cstdlib>
#include <string>

#include "common/printable.h"

namespace qv::window {

namespace {

std::string Variable(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

void IgnoreWaylandMessage(const char*, va_list) {}

}  // namespace

Session Session::FromEnvironment() {
  return {Variable("DISPLAY"), Variable("WAYLAND_DISPLAY"), Variable("SDL_VIDEODRIVER")};
}

const char* VideoDriverFor(const Session& session) {
  if (!session.asked.empty() || session.x11.empty() == session.wayland.empty()) return nullptr;
  return session.x11.empty() ? "wayland" : "x11";
}

std::string UnreachableDisplays(const Session& session) {
  const std::string x = "the display " + Printable(session.x11);
  const std::string wayland = "the Wayland display " + Printable(session.wayland);
  if (!session.x11.empty() && !session.wayland.empty()) {
    return "neither " + x + " nor " + wayland + " could be reached";
  }
  if (!session.x11.empty()) return x + " could not be reached";
  if (!session.wayland.empty()) return wayland + " could not be reached";
  return "no desktop display (set DISPLAY or WAYLAND_DISPLAY)";
}

void QuietWayland() {
  void* wayland = dlopen("libwayland-client.so.0", RTLD_NOW | RTLD_LOCAL);
  if (wayland == nullptr) return;  // no Wayland: SDL will not try it
  using LogHandler = void (*)(const char*, va_list);
  using SetLogHandler = void (*)(LogHandler);
  // A function pointer from dlsym's object pointer: POSIX guarantees the round trip.
  if (auto set = reinterpret_cast<SetLogHandler>(dlsym(wayland, "wl_log_set_handler_client"))) {
    set(IgnoreWaylandMessage);
  }
  // Kept loaded: the handler must stay where the library calls it.
}

}  // namespace qv::window
