// The exact remainder by the Extended nearest pi/4.
#include "console/numbers/soft/internal.h"

namespace qv::soft {

using namespace internal;

Extended RemainderQuarterPi(Extended a, unsigned& octant, unsigned& flags) {
  octant = 0;
  const Kind k = ClassifyOperand(a);
  Extended result;
  if (OneOperandSpecials(a, k, result, flags)) return result;
  if (k == Kind::kInfinity) {
    flags |= kFpInvalid;
    return kDefaultNaN;
  }
  if (k == Kind::kZero) return a;
  if (k == Kind::kDenormal) flags |= kFpDenormal;
  const Unpacked u = Unpack(a);
  // In units of 2^-64, P is the 64-bit integer kQuarterPi.significand; a is u.sig * 2^(exp + 1)
  // there, a whole number below 2^128 for P <= |a| <= 2^63.
  const std::uint64_t p = kQuarterPi.significand;
  if (u.exp < -1 || (u.exp == -1 && u.sig < p)) {  // already below P
    // A pseudo-denormal comes back in its normal encoding, as the unit writes it.
    if (a.BiasedExponent() == 0 && (a.significand & kLeadingBit) != 0) {
      return Extended::FromBits(std::uint16_t((a.signExponent & 0x8000) | 1), a.significand);
    }
    return a;
  }
  if (u.exp > 63) {
    flags |= kFpInvalid;  // beyond the served range
    return kDefaultNaN;
  }
  const Uint128 scaled = Uint128(u.sig) << (u.exp + 1);
  const Uint128 q = scaled / p;
  const auto remainder = std::uint64_t(scaled % p);
  octant = unsigned(q & 7);
  // The remainder keeps the dividend's sign, as a truncating remainder does.
  unsigned exact = 0;
  return RoundPackExtended(u.negative, 127 - 64, Uint128(remainder), exact);
}

}  // namespace qv::soft
