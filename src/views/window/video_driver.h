#pragma once
// Which of SDL's video drivers the window starts, from the displays the session names, and what
// to say when none of them can be reached.

#include <string>

namespace qv::window {

// The session's displays as its environment names them (empty: not set).
struct Session {
  std::string x11;      // DISPLAY
  std::string wayland;  // WAYLAND_DISPLAY
  std::string asked;    // SDL_VIDEODRIVER: the driver the user chose by name
  static Session FromEnvironment();
};

// The one driver SDL is to start: "x11" where the session names only an X display, "wayland"
// where it names only a Wayland one. Null where the user chose a driver, or the session names
// both (SDL's own order decides) or neither (SDL tries the rest, the console's among them).
const char* VideoDriverFor(const Session& session);

// Why no window opens when SDL could reach none of the session's displays: the displays it
// names that could not be reached, or that it names none.
std::string UnreachableDisplays(const Session& session);

// Wayland's client library says on standard error itself why it cannot connect ("error:
// XDG_RUNTIME_DIR is invalid or not set in the environment."), before SDL hears of it and goes
// on to its next driver. Its messages go to a handler that drops them: the program's own line
// says what went wrong. Loads the library only where it is installed.
void QuietWayland();

}  // namespace qv::window
