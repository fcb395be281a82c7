// Addition and subtraction.
#include "console/numbers/soft/internal.h"

namespace qv::soft {

using namespace internal;

namespace {
// a + b, where b's sign has already been flipped for a subtraction.
Extended AddSigned(Extended a, Extended b, unsigned& flags) {
  const Kind ka = ClassifyOperand(a);
  const Kind kb = ClassifyOperand(b);
  Extended result;
  if (TwoOperandSpecials(a, b, ka, kb, result, flags)) return result;
  if (ka == Kind::kInfinity || kb == Kind::kInfinity) {
    if (ka == Kind::kInfinity && kb == Kind::kInfinity && a.Negative() != b.Negative()) {
      flags |= kFpInvalid;
      return kDefaultNaN;
    }
    return ka == Kind::kInfinity ? a : b;
  }
  if (ka == Kind::kZero && kb == Kind::kZero) {
    // Exact zero sum: -0 only for (-0) + (-0) when rounding to nearest.
    return Zero(a.Negative() && b.Negative());
  }
  if (ka == Kind::kZero || kb == Kind::kZero) {
    // The other operand, repacked: a pseudo-denormal comes back in its normal encoding.
    const Unpacked u = Unpack(kb == Kind::kZero ? a : b);
    return RoundPackExtended(u.negative, u.exp, Uint128(u.sig) << 64, flags);
  }

  Unpacked big = Unpack(a);
  Unpacked small = Unpack(b);
  if (small.exp > big.exp || (small.exp == big.exp && small.sig > big.sig)) {
    const Unpacked t = big;
    big = small;
    small = t;
  }
  // Significands at bits 126..63, leaving bit 127 for a carry; 63 guard bits and a sticky bit
  // keep every rounding decision exact.
  const Uint128 mb = Uint128(big.sig) << 63;
  const Uint128 ms = ShiftRightSticky(Uint128(small.sig) << 63, big.exp - small.exp);
  if (big.negative == small.negative) {
    return RoundPackExtended(big.negative, big.exp + 1, mb + ms, flags);
  }
  const Uint128 diff = mb - ms;
  if (diff == 0) return Zero(false);
  return RoundPackExtended(big.negative, big.exp + 1, diff, flags);
}
}  // namespace

Extended Add(Extended a, Extended b, unsigned& flags) {
  return AddSigned(a, b, flags);
}

Extended Sub(Extended a, Extended b, unsigned& flags) {
  // A NaN subtrahend keeps its sign: only numbers are negated.
  const Kind kb = ClassifyOperand(b);
  if (IsNaN(kb) || kb == Kind::kUnsupported) return AddSigned(a, b, flags);
  return AddSigned(a, b.Negated(), flags);
}

}  // namespace qv::soft
