#pragma once
// The views, made by the Make...View functions. Each turns the canvas into something a person sees
// (or nothing, for headless) and key presses into the console's keyboard buffer.

#include <functional>
#include <memory>
#include <string>

#include "console/view.h"

namespace qv {

// The headless view: draws nowhere, has no keyboard; a wait for a key ends the run with
// status 3 (the scripted-key layer hands the script over first).
std::unique_ptr<View> MakeHeadlessView();

// The terminal view (ncursesw). Null, with the reason in `whyNot`, when standard input and
// output are not a terminal.
std::unique_ptr<View> MakeTerminalView(std::string& whyNot);

// The line view: the screen as lines of text on standard output (each finished row, each
// prompt, what is typed), no cursor addressing, colour or frame; keys from standard input
// (in the terminal's normal mode when it is a terminal). For screen readers and pipes. Null,
// with the reason in `whyNot`, where it is not built.
std::unique_ptr<View> MakeLinesView(std::string& whyNot);

// What the window calls when its display goes away under it (the X server ended), with one line
// that says so. It is called from inside the display library, which cannot go on: the handler
// ends the run itself (writes what the run leaves and exits); it must not return.
using DisplayLostHandler = std::function<void(const std::string& what)>;

// True when the window view (SDL2) was built in.
bool WindowViewBuilt();
// A window showing the canvas at `scale` (0: the largest whole scale that fits, at most 3), whose
// display going away ends the run through `displayLost`. Null, with the reason in `whyNot`, when
// no window can be opened.
std::unique_ptr<View> MakeWindowView(int scale, DisplayLostHandler displayLost,
                                     std::string& whyNot);

}  // namespace qv
