// Division.
#include "console/numbers/soft/internal.h"

namespace qv::soft {

using namespace internal;

Extended Div(Extended a, Extended b, unsigned& flags) {
  const Kind ka = ClassifyOperand(a);
  const Kind kb = ClassifyOperand(b);
  const bool negative = a.Negative() != b.Negative();
  // The x87 reports a finite dividend over zero as a division by zero alone, even when the
  // dividend is a denormal.
  if (kb == Kind::kZero && IsFiniteNonZero(ka)) {
    flags |= kFpZeroDivide;
    return Infinity(negative);
  }
  Extended result;
  if (TwoOperandSpecials(a, b, ka, kb, result, flags)) return result;
  if (ka == Kind::kInfinity) {
    if (kb == Kind::kInfinity) {
      flags |= kFpInvalid;
      return kDefaultNaN;
    }
    return Infinity(negative);
  }
  if (kb == Kind::kInfinity) return Zero(negative);
  if (kb == Kind::kZero) {  // 0 / 0
    flags |= kFpInvalid;
    return kDefaultNaN;
  }
  if (ka == Kind::kZero) return Zero(negative);

  const Unpacked ua = Unpack(a);
  const Unpacked ub = Unpack(b);
  // 64 quotient bits with the leading one at bit 63, then 64 more, then a sticky bit for the
  // remainder: enough for an exact rounding decision.
  std::int64_t exp = std::int64_t(ua.exp) - ub.exp;
  Uint128 numerator;
  if (ua.sig >= ub.sig) {
    numerator = Uint128(ua.sig) << 63;
  } else {
    numerator = Uint128(ua.sig) << 64;
    --exp;
  }
  const auto q1 = std::uint64_t(numerator / ub.sig);
  const auto r1 = std::uint64_t(numerator % ub.sig);
  const Uint128 next = Uint128(r1) << 64;
  const auto q2 = std::uint64_t(next / ub.sig);
  const bool rest = next % ub.sig != 0;
  const Uint128 m = (Uint128(q1) << 64) | q2 | (rest ? 1 : 0);
  return RoundPackExtended(negative, exp, m, flags);
}

}  // namespace qv::soft
