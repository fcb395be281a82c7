// SDL's key events as PC keys: where each key is found, by its place or by its marking.

#include "views/window/sdl_keys.h"

#include <utility>

namespace qv::window {

namespace {

// The keys found by their place on the keyboard, and those found by what they are marked with
// (where [ \ ] and - stand differs from layout to layout).
constexpr std::pair<SDL_Scancode, PcKey> kScancodeKeys[] = {
    {SDL_SCANCODE_RETURN, {PcKey::Kind::Enter}}, {SDL_SCANCODE_RETURN2, {PcKey::Kind::Enter}},
    {SDL_SCANCODE_ESCAPE, {PcKey::Kind::Esc}},   {SDL_SCANCODE_BACKSPACE, {PcKey::Kind::Backspace}},
    {SDL_SCANCODE_TAB, {PcKey::Kind::Tab}},      {SDL_SCANCODE_UP, GreyKey(Key::Up)},
    {SDL_SCANCODE_DOWN, GreyKey(Key::Down)},     {SDL_SCANCODE_LEFT, GreyKey(Key::Left)},
    {SDL_SCANCODE_RIGHT, GreyKey(Key::Right)},   {SDL_SCANCODE_HOME, GreyKey(Key::Home)},
    {SDL_SCANCODE_END, GreyKey(Key::End)},       {SDL_SCANCODE_PAGEUP, GreyKey(Key::PgUp)},
    {SDL_SCANCODE_PAGEDOWN, GreyKey(Key::PgDn)}, {SDL_SCANCODE_INSERT, GreyKey(Key::Ins)},
    {SDL_SCANCODE_DELETE, GreyKey(Key::Del)},
};
constexpr std::pair<SDL_Keycode, PcKey> kSymbolKeys[] = {
    {SDLK_LEFTBRACKET, {PcKey::Kind::LeftBracket}},
    {SDLK_BACKSLASH, {PcKey::Kind::Backslash}},
    {SDLK_RIGHTBRACKET, {PcKey::Kind::RightBracket}},
    {SDLK_MINUS, {PcKey::Kind::Minus}},
};

}  // namespace

PcKey PcKeyOf(const SDL_Keysym& keysym) {
  using K = PcKey::Kind;
  const SDL_Scancode sc = keysym.scancode;
  const SDL_Keycode sym = keysym.sym;
  // The number pad and the digit row by position; letters by the layout, so Ctrl+Z is the key
  // marked Z.
  if (sc >= SDL_SCANCODE_KP_1 && sc <= SDL_SCANCODE_KP_9) {
    return {K::KeypadDigit, sc - SDL_SCANCODE_KP_1 + 1};
  }
  if (sc == SDL_SCANCODE_KP_0) return {K::KeypadDigit, 0};
  if (sc == SDL_SCANCODE_KP_PERIOD) return {K::KeypadPeriod, 0};
  if (sc == SDL_SCANCODE_KP_ENTER) return {K::KeypadEnter, 0};
  if (sym >= SDLK_a && sym <= SDLK_z) return {K::Letter, static_cast<int>(sym)};
  if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z) return {K::Letter, 'a' + (sc - SDL_SCANCODE_A)};
  if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_9) return {K::Digit, sc - SDL_SCANCODE_1 + 1};
  if (sc == SDL_SCANCODE_0) return {K::Digit, 0};
  if (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F12)
    return {K::Function, sc - SDL_SCANCODE_F1 + 1};
  if (sc >= SDL_SCANCODE_F13 && sc <= SDL_SCANCODE_F24) {
    return {K::Function, sc - SDL_SCANCODE_F13 + 13};
  }
  if (sym == SDLK_PAUSE || sc == SDL_SCANCODE_PAUSE) return {K::Pause, 0};
  if (sym == SDLK_SCROLLLOCK || sc == SDL_SCANCODE_SCROLLLOCK) return {K::ScrollLock, 0};
  if (sym == SDLK_CANCEL || sc == SDL_SCANCODE_CANCEL) return {K::Cancel, 0};
  for (const auto& [code, pcKey] : kScancodeKeys) {
    if (code == sc) return pcKey;
  }
  for (const auto& [code, pcKey] : kSymbolKeys) {
    if (code == sym) return pcKey;
  }
  return {};
}

PcModifiers ModifiersOf(Uint16 mod) {
  PcModifiers m;
  m.ctrl = (mod & KMOD_CTRL) != 0;
  // AltGr shows as the mode key on X11: it types characters, it is not Alt.
  m.alt = (mod & KMOD_ALT) != 0 && (mod & KMOD_MODE) == 0;
  m.shift = (mod & KMOD_SHIFT) != 0;
  m.numLock = (mod & KMOD_NUM) != 0;
  return m;
}

}  // namespace qv::window
