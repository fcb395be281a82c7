// The window connection's X error handler: SDL's second connection may still send a wake-up to the
// window being closed, and Xlib's default handler ends the process for that with its message.

#include "views/window/x11_errors.h"

#include <X11/Xlib.h>

namespace qv {

namespace {

XErrorHandler previous = nullptr;

int OnXError(Display* display, XErrorEvent* event) {
  if (event->error_code == BadWindow || event->error_code == BadDrawable) return 0;
  return previous != nullptr ? previous(display, event) : 0;
}

}  // namespace

void IgnoreErrorsOfGoneWindows(void* setErrorHandler) {
  using SetHandler = XErrorHandler (*)(XErrorHandler);
  // A function pointer from dlsym's object pointer: POSIX guarantees the round trip.
  previous = reinterpret_cast<SetHandler>(setErrorHandler)(OnXError);
}

}  // namespace qv
