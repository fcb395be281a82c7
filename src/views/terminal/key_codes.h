#pragma once
// ncurses' codes of the keys the decoding knows (curses.h's KEY_ names, as kKey and the name),
// as constants of their own: the line view decodes a terminal's bytes into these codes also
// where there is no ncurses (Windows). The terminal view, which reads them from ncurses,
// checks that they are ncurses' own.

namespace qv::terminal {

inline constexpr int kKeyDown = 0402;
inline constexpr int kKeyUp = 0403;
inline constexpr int kKeyLeft = 0404;
inline constexpr int kKeyRight = 0405;
inline constexpr int kKeyHome = 0406;
inline constexpr int kKeyBackspace = 0407;
inline constexpr int kKeyF0 = 0410;  // function key n is kKeyF0 + n, up to 63
inline constexpr int kKeyDc = 0512;
inline constexpr int kKeyIc = 0513;
inline constexpr int kKeySf = 0520;
inline constexpr int kKeySr = 0521;
inline constexpr int kKeyNpage = 0522;
inline constexpr int kKeyPpage = 0523;
inline constexpr int kKeyEnter = 0527;
inline constexpr int kKeyA1 = 0534;
inline constexpr int kKeyA3 = 0535;
inline constexpr int kKeyB2 = 0536;
inline constexpr int kKeyC1 = 0537;
inline constexpr int kKeyC3 = 0540;
inline constexpr int kKeyBtab = 0541;
inline constexpr int kKeyEnd = 0550;
inline constexpr int kKeySdc = 0577;
inline constexpr int kKeySend = 0602;
inline constexpr int kKeyShome = 0607;
inline constexpr int kKeySic = 0610;
inline constexpr int kKeySleft = 0611;
inline constexpr int kKeySnext = 0614;
inline constexpr int kKeySprevious = 0616;
inline constexpr int kKeySright = 0622;
inline constexpr int kKeyMouse = 0631;
inline constexpr int kKeyResize = 0632;
inline constexpr int kKeyMax = 0777;  // above every code ncurses gives

constexpr int KeyF(int n) {
  return kKeyF0 + n;
}

}  // namespace qv::terminal
