#pragma once
// What a view offers the console: it shows the canvas (or nothing, headless), delivers the keys
// and rings the bell. The console never knows which view it runs on.

#include <chrono>

#include "console/input/keyboard.h"
#include "console/screen/reading.h"
#include "console/screen/screen.h"

namespace qv {

class View {
 public:
  virtual ~View() = default;

  // The first SetGraphicsMode: take the display over. `screen` is the console's, the same at
  // every call; from here on the view shows it (and reads it for the text of a dump) without
  // being handed it again. False when it cannot show the canvas (the caller raises "Illegal
  // function call").
  virtual bool EnterGraphics(const Screen& screen) = 0;
  // Give the display back as it was at start (closes the window, restores the terminal).
  virtual void Restore() = 0;

  // Show the canvas if it changed and move the key presses that arrived into `keys`
  // (Ctrl+Break sets the break request). Never blocks.
  virtual void Poll(KeyBuffer& keys) = 0;
  // Show the canvas, then block until `keys` holds a key or a break is requested.
  // May throw ProgramEnd (script over, window closed).
  virtual void WaitForKey(KeyBuffer& keys) = 0;

  virtual void Bell() = 0;
  // A short pause that keeps the display alive and burns no CPU.
  virtual void Pause(std::chrono::milliseconds duration) = 0;

  // The lines a reader is told (reading.h), for views that speak: only when Speaks() does the
  // console make them, so that other views pay nothing for them.
  virtual bool Speaks() const { return false; }
  virtual void Say(const SpokenLine& /*line*/) {}
};

}  // namespace qv
