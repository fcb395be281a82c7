// Rounding to a whole number.
#include "console/numbers/soft/internal.h"

namespace qv::soft {

using namespace internal;

Extended RoundToInteger(Extended a, unsigned& flags) {
  const Kind k = ClassifyOperand(a);
  Extended result;
  if (OneOperandSpecials(a, k, result, flags)) return result;
  if (k == Kind::kZero || k == Kind::kInfinity) return a;
  if (k == Kind::kDenormal) flags |= kFpDenormal;
  const Unpacked u = Unpack(a);
  if (u.exp >= 63) return a;  // no fraction bits
  // The whole part's bits, rounded at the binary point (2^0): treat the value as a fixed-point
  // number with 64 fraction bits below the significand.
  const int fractionBits = 63 - u.exp;  // >= 1
  if (fractionBits > 64) {
    flags |= kFpInexact;  // |a| < 1/2: rounds to zero
    return Zero(u.negative);
  }
  const U128 m = U128(u.sig) << 64;
  const int cut = 64 + fractionBits;  // bits below the binary point
  const U128 kept = cut >= 128 ? 0 : m >> cut;
  const U128 rest = cut >= 128 ? m : m & ((U128(1) << cut) - 1);
  const U128 half = U128(1) << (cut - 1);
  if (rest == 0) return a;
  flags |= kFpInexact;
  const U128 whole = kept + ((rest > half || (rest == half && (kept & 1))) ? 1 : 0);
  if (whole == 0) return Zero(u.negative);
  unsigned ignored = 0;
  return RoundPackExtended(u.negative, 127, whole, ignored);  // a whole number below 2^64: exact
}

}  // namespace qv::soft
