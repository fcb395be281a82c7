#pragma once
// The line view's keys: the bytes a terminal sends in its normal mode (the line view asks the
// terminal for no other mode, since it writes no escape sequence), as the terminal view's
// inputs, which its DecodeKeys then turns into console keys as in the terminal view.

#include <cstddef>
#include <string_view>
#include <vector>

#include "views/terminal/terminal_codes.h"

namespace qv::lines {

// The codes the modified keys (Ctrl with Left, Right, Home, End, PgUp, PgDn) are given here, in
// the order of terminal::kExtendedKeyNames, for DecodeKeys.
const terminal::ExtendedKeys& ModifiedKeyCodes();

struct DecodedInput {
  std::vector<terminal::Input> inputs;
  std::size_t used = 0;  // the bytes taken; the rest is the start of a sequence cut off
};

// UTF-8 characters as they are (a malformed byte as U+FFFD), and the ECMA-48 sequences of the
// editing and function keys (CSI and SS3, xterm's modifiers, the Linux console's F1-F5) as
// ncurses' KEY_ codes. A sequence this does not know stays as its characters, which DecodeKeys
// reads as one refused key. A sequence or character cut off at the end is left unused unless
// `noMore` (nothing more is coming): then an ESC there is the Esc key.
DecodedInput DecodeTerminalInput(std::string_view bytes, bool noMore);

}  // namespace qv::lines
