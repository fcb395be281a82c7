#pragma once
// X protocol errors in the window's connection, kept apart from the window code so that Xlib's
// names (None, Window, Status) never meet the program's.

namespace qv {

// Installs, through `setErrorHandler` (libX11's XSetErrorHandler, found at run time), a handler
// that lets a request to a window that is gone pass and hands every other error on as before.
void IgnoreErrorsOfGoneWindows(void* setErrorHandler);

}  // namespace qv
