#pragma once
// X11 errors in the window's connections: requests to a window that is gone, and the connection
// itself breaking. Kept apart from the window code so that Xlib's names (None, Window, Status)
// never meet the program's. libX11 is not linked: these find the copy SDL loads.

#include "views/views.h"

namespace qv {

// Before SDL starts, when DISPLAY is set: a handler that lets a request to a window that is gone
// pass and hands every other error on as before. SDL keeps the X error handler it finds at start
// and puts it back as it quits, while its second connection may still report a wake-up sent to
// the window just destroyed.
void IgnoreErrorsOfGoneWindows();

// Once SDL has opened its video `driver`: where that is X11, a broken connection ends the run
// through `displayLost` with one line naming the display, in place of Xlib's own message and
// exit status 1.
void CatchConnectionLoss(const char* driver, DisplayLostHandler displayLost);

}  // namespace qv
