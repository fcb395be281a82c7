// Rounding to a whole number.
#include "console/numbers/soft/internal.h"

namespace qv::soft {

using namespace internal;

Extended RoundToInteger(Extended a, unsigned& flags) {
  Extended result;
  if (DecidedByOperand(a, result, flags)) return result;
  const Unpacked u = Unpack(a);
  if (u.exp >= 63) return a;  // no fraction bits
  // The whole part's bits, rounded at the binary point (2^0): treat the value as a fixed-point
  // number with 64 fraction bits below the significand.
  const int fractionBits = 63 - u.exp;  // >= 1
  if (fractionBits > 64) {
    flags |= kFpInexact;  // |a| < 1/2: rounds to zero
    return Zero(u.negative);
  }
  const Uint128 m = Uint128(u.sig) << 64;
  const Cut c = CutAt(m, 64 + fractionBits);  // at the binary point
  if (!c.inexact) return a;
  flags |= kFpInexact;
  const Uint128 whole = c.kept + (c.roundUp ? 1 : 0);
  if (whole == 0) return Zero(u.negative);
  unsigned ignored = 0;
  return RoundPackExtended(u.negative, 127, whole, ignored);  // a whole number below 2^64: exact
}

}  // namespace qv::soft
