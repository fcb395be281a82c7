// 2^x - 1 for |x| <= 1.
#include "console/soft/series.h"

namespace qv::soft {

using namespace internal;

namespace {
// expm1(t) = t * sum t^k / (k + 1)!, |t| <= ln 2; 32 terms reach 2^-130.
constexpr std::array<Wide, 32> kExpm1Series = [] {
  const auto f = InverseFactorials<33>();
  std::array<Wide, 32> c{};
  for (std::size_t k = 0; k < c.size(); ++k) c[k] = f[k + 1];
  return c;
}();
}  // namespace

Extended Exp2M1(Extended x, unsigned& flags) {
  const Kind k = Classify(x);
  switch (k) {
    case Kind::kUnsupported:
      flags |= kFpInvalid;
      return kDefaultNaN;
    case Kind::kQuietNaN:
    case Kind::kSignalingNaN:
      return PropagateNaN(x, flags);
    case Kind::kZero:
      return x;
    case Kind::kInfinity:  // 2^-inf - 1 = -1, 2^inf - 1 = inf
      return x.Negative() ? FromInt64(-1) : x;
    case Kind::kDenormal:
      flags |= kFpDenormal;
      break;
    case Kind::kNormal:
      break;
  }
  const Unpacked u = Unpack(x);
  if (u.exp >= 0) {
    if (u.exp == 0 && u.sig == kLeadingBit) {  // exactly 1 or -1; the unit calls it inexact
      flags |= kFpInexact;
      return u.negative ? Extended::FromBits(0xbffe, kLeadingBit) : FromInt64(1);
    }
    // Outside the domain: refuse rather than return a number nobody can rely on.
    flags |= kFpInvalid;
    return kDefaultNaN;
  }
  const Wide t = WideMul(WideFromUnpacked(u), kLn2);
  return WideToExtended(WideMul(t, Horner(kExpm1Series, t)), flags);
}

}  // namespace qv::soft
