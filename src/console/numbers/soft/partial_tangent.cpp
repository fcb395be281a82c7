// The partial tangent: a pair y / x = tan(r), here always x = 1.
#include "console/numbers/soft/big.h"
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

// The error of the tangent below, in u = 2^-127 relative (wide.h has each operation's): d is
// exact (|r| and k/64 are close and have few bits) and d^2 within 1 u. The short sine series
// (first coefficient 1/1! within 18 u, each term below 2^-14 of the one before) is within
// 18 + 3 + 1 u, sin d within 23 u; the cosine series starts with an exact 1: cos d within 4 u.
// The table's sin(k/64) and cos(k/64) take the long series (alternating, |k/64| < 0.79, the
// magnitudes summing to at most 1.4 times the result, higher coefficients within 18n u on
// terms that shrink faster still): within 64 u. sin(k/64 + d) cancels for d < 0 down to half
// its larger part (k = 1 is the worst): 2 (64 + 5) + (64 + 24) + 2 * 3 u = 232 u; the cosine,
// at least 0.7, (64 + 5 + 0.01 * (64 + 24) + 3) / 0.7 u < 105 u. The quotient adds 17 u:
// 354 u, below 708 units of the significand's last bit. With k = 0 sine and cosine are sin d
// and cos d themselves: 23 + 4 + 17 u.
constexpr std::uint64_t kErrorBound = 1024;

// tan r from bounds with p fraction bits: tan r = r S / C with S = sin(r) / r and C = cos r,
// both alternating series in u = r^2 < 0.62 whose terms shrink by more than half each, so the
// part left off is smaller than the last term taken. The positive and the negative terms are
// summed apart, each bound rounded outwards.
bool TangentBounded(const Unpacked& r, int p, Extended& out, unsigned& flags) {
  const Big square = BigFrom(Uint128(r.sig) * r.sig);
  const std::int64_t shift = 2 * std::int64_t(r.exp) - 126 + p;
  const Bounds u{BigShift(square, shift, false), BigShift(square, shift, true)};
  const Big one = BigShift(BigFrom(1), p);
  Bounds sine{one, one}, cosine{one, one}, sineTerm{one, one}, cosineTerm{one, one};
  Bounds sineMinus, cosineMinus;  // the negative terms, as magnitudes
  for (std::uint64_t k = 1;; ++k) {
    sineTerm = FixDivSmall(FixMul(sineTerm, u, p), (2 * k) * (2 * k + 1));
    cosineTerm = FixDivSmall(FixMul(cosineTerm, u, p), (2 * k - 1) * (2 * k));
    Bounds& s = k % 2 ? sineMinus : sine;
    Bounds& c = k % 2 ? cosineMinus : cosine;
    s = Bounds{BigAdd(s.lo, sineTerm.lo), BigAdd(s.hi, sineTerm.hi)};
    c = Bounds{BigAdd(c.lo, cosineTerm.lo), BigAdd(c.hi, cosineTerm.hi)};
    if (BigBits(sineTerm.hi) <= 1 && BigBits(cosineTerm.hi) <= 1) break;
  }
  const Big tail = BigFrom(1);
  const auto difference = [&](const Bounds& plus, const Bounds& minus, Bounds& sum) {
    const Big low = BigAdd(minus.hi, tail);
    if (BigCompare(plus.lo, low) <= 0) return false;
    sum = Bounds{BigSub(plus.lo, low), BigAdd(BigSub(plus.hi, minus.lo), tail)};
    return true;
  };
  Bounds s, c;
  if (!difference(sine, sineMinus, s) || !difference(cosine, cosineMinus, c)) return false;
  return RoundBounds(r.negative, FixMulInteger(FixDiv(s, c, p), r.sig),
                     std::int64_t(r.exp) - 63 - p, out, flags);
}

}  // namespace

namespace internal {
Extended TangentExact(const Unpacked& r, unsigned& flags) {
  return UntilDecided([&](int p, Extended& out) { return TangentBounded(r, p, out, flags); });
}
}  // namespace internal

void PartialTangent(Extended r, Extended& x, Extended& y, unsigned& flags) {
  x = FromInt64(1);
  const Kind k = ClassifyOperand(r);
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
  const Unpacked exact = Unpack(r);
  Unpacked u = exact;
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
  tangent.negative = exact.negative;
  if (!RoundIfDecided(tangent, kErrorBound, y, flags)) y = TangentExact(exact, flags);
}

}  // namespace qv::soft
