// The window's X11 error handlers, found in the libX11 SDL loads (the program does not link it).

#include "views/window/x11_errors.h"

#include <dlfcn.h>

#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <utility>

#include "common/printable.h"

// Last: its macros (None, Status, Bool) must not reach the program's headers.
#include <X11/Xlib.h>

namespace qv {

namespace {

XErrorHandler previous = nullptr;

int OnXError(Display* display, XErrorEvent* event) {
  if (event->error_code == BadWindow || event->error_code == BadDrawable) return 0;
  return previous != nullptr ? previous(display, event) : 0;
}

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

}  // namespace

void IgnoreErrorsOfGoneWindows() {
  const char* x = std::getenv("DISPLAY");
  if (x == nullptr || *x == '\0') return;
  void* x11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
  if (x11 == nullptr) return;
  using SetHandler = XErrorHandler (*)(XErrorHandler);
  // A function pointer from dlsym's object pointer: POSIX guarantees the round trip.
  if (auto set = reinterpret_cast<SetHandler>(dlsym(x11, "XSetErrorHandler"))) {
    previous = set(OnXError);
  }
}

// Where SDL draws with X11, the connection's IO error handler is Xlib's, process-wide: ours
// replaces the default one that prints its own message and exits 1.
void CatchConnectionLoss(const char* driver, DisplayLostHandler handler) {
  displayLost = std::move(handler);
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

}  // namespace qv
