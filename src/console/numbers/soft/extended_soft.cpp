// The software Extended backend: the x87's double-extended arithmetic in 64- and 128-bit integer
// arithmetic, with the same results and the same flags as the unit with every exception masked.
// One operation per source in console/numbers/soft/; rounding and the flags it raises are in
// soft/round.cpp alone.
#include "console/numbers/extended.h"

namespace qv::soft {

// Nothing to set up: the rounding mode and precision are fixed in the code.
bool Initialise() {
  return true;
}

}  // namespace qv::soft
