#pragma once
// SDL's key events as the PC keyboard's keys and modifiers (pc_keyboard.h), which does the rest.

#include <SDL.h>

#include "views/pc_keyboard.h"

namespace qv::window {

// The PC key pressed: the number pad, the digit row and the grey keys by their place on the
// keyboard; letters and [ \ ] - by what the layout marks them with. An empty key for the rest.
PcKey PcKeyOf(const SDL_Keysym& keysym);

// The modifiers SDL reports held; AltGr (SDL's mode key on X11) is not Alt.
PcModifiers ModifiersOf(Uint16 mod);

}  // namespace qv::window
