// 2^x - 1 for |x| <= 1.
#include "console/numbers/soft/big.h"
#include "console/numbers/soft/series.h"

namespace qv::soft {

using namespace internal;

namespace {
// expm1(t) = t * sum t^k / (k + 1)!: 32 terms reach 2^-130 for |t| <= ln 2 (the table below),
// the first 14 for |t| <= ln 2 / 128 (every call).
constexpr std::array<Wide, 32> kExpm1Series = [] {
  const auto f = InverseFactorials<33>();
  std::array<Wide, 32> c{};
  for (std::size_t k = 0; k < c.size(); ++k) c[k] = f[k + 1];
  return c;
}();
constexpr auto kShortSeries = SeriesPrefix<14>(kExpm1Series);

// 2^(k/64) - 1 for k = -64 .. 64 (entry k + 64).
constexpr std::array<Wide, 129> kStepsMinusOne = [] {
  std::array<Wide, 129> c{};
  for (int k = -64; k <= 64; ++k) {
    const Wide t = WideMul(WideFromInteger(k < 0, Uint128(k < 0 ? -k : k), -6), kLn2);
    c[std::size_t(k + 64)] = WideMul(t, Horner(kExpm1Series, t));
  }
  return c;
}();

// The error of the result below, in u = 2^-127 relative (wide.h has each operation's): r is
// exact (x and k/64 are close and have few bits) and t = r ln 2 within 2 u. In the short series
// (coefficients 1/(k+1)! within 18 u for k = 0, the sum's first term) every term is below 0.003
// of the one before: the sum is within 18 + 3 + 1 u and E = t times it within 25 u. A table
// entry M takes the long series on t = k ln 2 / 64, |t| <= ln 2: the same steps, but for k < 0
// the terms alternate and the sum of their magnitudes is at most twice the result, and the
// higher coefficients (1/n! built from n reciprocals) carry up to 18n u on terms that shrink
// faster still: within 64 u. E + M E = E (1 + M) with 1 + M >= 1/2: within 2 (25 + 3) +
// (64 + 26) u = 146 u of |E (1 + M)|. The last sum cancels when k and r differ in sign, where
// |M| and |E (1 + M)| are at most 2 and 3 times the result (k = +-1 is the worst):
// 2 * 64 + 3 * 146 + 3 * 3 u < 580 u, below 1160 units of the significand's last bit. With
// k = 0 the result is E alone.
constexpr std::uint64_t kErrorBound = 2048;

// 2^x - 1 from bounds with p fraction bits: with t = |x| ln 2 and E = expm1(t) / t =
// sum t^k / (k + 1)!, 2^x - 1 = |x| ln 2 E for x > 0 and -|x| ln 2 E / (1 + t E) for x < 0
// (1 - e^-t = expm1(t) / (1 + expm1(t))), every part positive. Each term of E is at most half
// the one before (t < 1), so the terms left off add less than the last one taken.
bool Exp2M1Bounded(const Unpacked& x, int p, Extended& out, unsigned& flags) {
  const Bounds ln2 = Ln2Bounds(p);
  const Bounds xln2 = FixMulInteger(ln2, x.sig);  // |x| ln 2 * 2^(63 - exp)
  const std::int64_t shift = std::int64_t(x.exp) - 63;
  const Bounds t{BigShift(xln2.lo, shift, false), BigShift(xln2.hi, shift, true)};
  const Big one = BigShift(BigFrom(1), p);
  Bounds term{one, one}, e{one, one};
  for (std::uint64_t k = 1;; ++k) {
    term = FixDivSmall(FixMul(term, t, p), k + 1);
    e = Bounds{BigAdd(e.lo, term.lo), BigAdd(e.hi, term.hi)};
    if (BigBits(term.hi) <= 1) break;
  }
  e.hi = BigAdd(e.hi, BigFrom(1));
  Bounds g = FixMul(ln2, e, p);
  if (x.negative) {
    const Bounds te = FixMul(t, e, p);
    g = FixDiv(g, Bounds{BigAdd(one, te.lo), BigAdd(one, te.hi)}, p);
  }
  return RoundBounds(x.negative, FixMulInteger(g, x.sig), shift - p, out, flags);
}

}  // namespace

namespace internal {
Extended Exp2M1Exact(const Unpacked& x, unsigned& flags) {
  return UntilDecided([&](int p, Extended& out) { return Exp2M1Bounded(x, p, out, flags); });
}
}  // namespace internal

Extended Exp2M1(Extended x, unsigned& flags) {
  const Kind k = ClassifyOperand(x);
  Extended result;
  if (OneOperandSpecials(x, k, result, flags)) return result;
  if (k == Kind::kZero) return x;
  if (k == Kind::kInfinity) return x.Negative() ? FromInt64(-1) : x;  // 2^-inf - 1 = -1
  if (k == Kind::kDenormal) flags |= kFpDenormal;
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
  // x = k/64 + r with k the nearest whole number to 64x and |r| <= 1/128, exactly; then
  // 2^x - 1 = M + (E + M*E) with M = 2^(k/64) - 1 from the table and E = 2^r - 1.
  const auto step = int(NearestSixtyFourths(u));
  const Wide whole = WideFromInteger(u.negative, Uint128(step), -6);
  const Wide r = WideSub(WideFromUnpacked(u), whole);
  const Wide t = WideMul(r, kLn2);
  const Wide e = WideMul(t, Horner(kShortSeries, t));
  const Wide& m = kStepsMinusOne[std::size_t((u.negative ? -step : step) + 64)];
  if (RoundIfDecided(WideAdd(m, WideAdd(e, WideMul(m, e))), kErrorBound, result, flags)) {
    return result;
  }
  return Exp2M1Exact(u, flags);
}

}  // namespace qv::soft
