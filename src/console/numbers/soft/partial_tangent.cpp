// The partial tangent: a pair y / x = tan(r), here always x = 1.
#include "console/numbers/soft/series.h"

namespace qv::soft {

using namespace internal;

namespace {
constexpr auto kInverseFactorials = InverseFactorials<36>();

// sin(r) = r * sum (-1)^k r^(2k) / (2k + 1)!, cos(r) = sum (-1)^k r^(2k) / (2k)!: 18 terms reach
// 2^-130 for r^2 <= 0.62 (the table below), the first 8 for |r| <= 1/128 (every call).
template <std::size_t N>
constexpr std::array<Wide, N> TrigSeries(std::size_t first) {
  std::array<Wide, N> c{};
  for (std::size_t k = 0; k < c.size(); ++k) {
    c[k] = kInverseFactorials[2 * k + first];
    c[k].negative = (k & 1) != 0;
  }
  return c;
}
constexpr auto kSineSeries = TrigSeries<18>(1);
constexpr auto kCosineSeries = TrigSeries<18>(0);
constexpr auto kShortSineSeries = TrigSeries<8>(1);
constexpr auto kShortCosineSeries = TrigSeries<8>(0);

// sin(k/64) and cos(k/64) for k = 0 .. 50 (50/64 is the step nearest pi/4).
struct Step {
  Wide sine, cosine;
};
constexpr std::array<Step, 51> kSteps = [] {
  std::array<Step, 51> steps{};
  for (unsigned k = 0; k < steps.size(); ++k) {
    const Wide a = WideFromInteger(false, k, -6);
    const Wide square = WideMul(a, a);
    steps[k] = Step{WideMul(a, Horner(kSineSeries, square)), Horner(kCosineSeries, square)};
  }
  return steps;
}();
}  // namespace

void PartialTangent(Extended r, Extended& x, Extended& y, unsigned& flags) {
  x = FromInt64(1);
  const Kind k = Classify(r);
  Extended result;
  if (OneOperandSpecials(r, k, result, flags)) {
    x = y = result;
    return;
  }
  if (k == Kind::kInfinity) {
    flags |= kFpInvalid;
    x = y = kDefaultNaN;
    return;
  }
  if (k == Kind::kZero) {
    y = r;
    return;
  }
  if (k == Kind::kDenormal) flags |= kFpDenormal;
  // Only 0 <= |r| <= the Extended nearest pi/4 is served (tan is odd, so -r is r negated).
  if (Compare(r.Abs(), kQuarterPi) > 0) {
    flags |= kFpInvalid;
    x = y = kDefaultNaN;
    return;
  }
  // |r| = k/64 + d with k the nearest whole number to 64|r| and |d| <= 1/128, exactly; then
  // sin and cos of |r| by the addition rules from the table and the short series of d. The
  // tangent is odd: a negative r gives the negated pair.
  Unpacked u = Unpack(r);
  const bool negative = u.negative;
  u.negative = false;
  const unsigned step = NearestSixtyFourths(u);
  const Wide d = WideSub(WideFromUnpacked(u), WideFromInteger(false, step, -6));
  const Wide square = WideMul(d, d);
  const Wide sineD = WideMul(d, Horner(kShortSineSeries, square));
  const Wide cosineD = Horner(kShortCosineSeries, square);
  const Step& a = kSteps[step];
  const Wide sine = WideAdd(WideMul(a.sine, cosineD), WideMul(a.cosine, sineD));
  const Wide cosine = WideSub(WideMul(a.cosine, cosineD), WideMul(a.sine, sineD));
  Wide tangent = WideDiv(sine, cosine);
  tangent.negative = negative;
  y = WideToExtended(tangent, flags);
}

}  // namespace qv::soft
