#pragma once
// The window's bell: a short tone near the PC speaker's beep, through SDL's audio. The sound
// device is opened at the first bell, not before: most runs never ring.

#include "views/window/sdl_library.h"

namespace qv::window {

class BellTone {
 public:
  explicit BellTone(const sdl::Library& sdl) : sdl_(sdl) {}
  BellTone(const BellTone&) = delete;
  BellTone& operator=(const BellTone&) = delete;

  // Beeps, unless a beep is still playing. Without a sound device the bell is silent, and says
  // so once a run on standard error.
  void Ring();
  // Lets the sound device go; the next Ring opens it again.
  void Close();

 private:
  const sdl::Library& sdl_;
  SDL_AudioDeviceID audio_ = 0;
  bool audioTried_ = false;
  int audioRate_ = 0;
};

}  // namespace qv::window
