// Multiplication.
#include "console/numbers/soft/internal.h"

namespace qv::soft {

using namespace internal;

Extended Mul(Extended a, Extended b, unsigned& flags) {
  const Kind ka = ClassifyOperand(a);
  const Kind kb = ClassifyOperand(b);
  Extended result;
  if (TwoOperandSpecials(a, b, ka, kb, result, flags)) return result;
  const bool negative = a.Negative() != b.Negative();
  if (ka == Kind::kInfinity || kb == Kind::kInfinity) {
    if (ka == Kind::kZero || kb == Kind::kZero) {
      flags |= kFpInvalid;
      return kDefaultNaN;
    }
    return Infinity(negative);
  }
  if (ka == Kind::kZero || kb == Kind::kZero) return Zero(negative);
  const Unpacked ua = Unpack(a);
  const Unpacked ub = Unpack(b);
  // The exact 128-bit product has its leading bit at 127 or 126.
  const Uint128 product = Uint128(ua.sig) * ub.sig;
  return RoundPackExtended(negative, std::int64_t(ua.exp) + ub.exp + 1, product, flags);
}

}  // namespace qv::soft
