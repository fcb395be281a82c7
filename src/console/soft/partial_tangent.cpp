// The partial tangent: a pair y / x = tan(r), here always x = 1.
#include "console/soft/series.h"

namespace qv::soft {

using namespace internal;

namespace {
constexpr auto kInverseFactorials = InverseFactorials<36>();

// sin(r) = r * sum (-1)^k r^(2k) / (2k + 1)!, cos(r) = sum (-1)^k r^(2k) / (2k)!, r^2 <= 0.62;
// 18 terms reach 2^-130.
constexpr std::array<Wide, 18> kSineSeries = [] {
  std::array<Wide, 18> c{};
  for (std::size_t k = 0; k < c.size(); ++k) {
    c[k] = kInverseFactorials[2 * k + 1];
    c[k].negative = (k & 1) != 0;
  }
  return c;
}();
constexpr std::array<Wide, 18> kCosineSeries = [] {
  std::array<Wide, 18> c{};
  for (std::size_t k = 0; k < c.size(); ++k) {
    c[k] = kInverseFactorials[2 * k];
    c[k].negative = (k & 1) != 0;
  }
  return c;
}();
}  // namespace

void PartialTangent(Extended r, Extended& x, Extended& y, unsigned& flags) {
  x = FromInt64(1);
  const Kind k = Classify(r);
  switch (k) {
    case Kind::kUnsupported:
    case Kind::kInfinity:
      flags |= kFpInvalid;
      x = y = kDefaultNaN;
      return;
    case Kind::kQuietNaN:
    case Kind::kSignalingNaN:
      x = y = PropagateNaN(r, flags);
      return;
    case Kind::kZero:
      y = r;
      return;
    case Kind::kDenormal:
      flags |= kFpDenormal;
      break;
    case Kind::kNormal:
      break;
  }
  // Only 0 <= |r| <= the Extended nearest pi/4 is served (tan is odd, so -r is r negated).
  if (Compare(r.Abs(), kQuarterPi) > 0) {
    flags |= kFpInvalid;
    x = y = kDefaultNaN;
    return;
  }
  const Wide w = WideFromUnpacked(Unpack(r));
  const Wide square = WideMul(w, w);
  const Wide sine = WideMul(w, Horner(kSineSeries, square));
  const Wide cosine = Horner(kCosineSeries, square);
  y = WideToExtended(WideDiv(sine, cosine), flags);
}

}  // namespace qv::soft
