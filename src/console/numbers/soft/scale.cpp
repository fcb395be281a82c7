// Scaling by a power of two.
#include "console/numbers/soft/internal.h"

namespace qv::soft {

using namespace internal;

Extended Scale(Extended a, int n, unsigned& flags) {
  Extended result;
  if (DecidedByOperand(a, result, flags)) return result;
  const Unpacked u = Unpack(a);
  return RoundPackExtended(u.negative, std::int64_t(u.exp) + n, Uint128(u.sig) << 64, flags);
}

}  // namespace qv::soft
