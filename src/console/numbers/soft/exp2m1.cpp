// 2^x - 1 for |x| <= 1.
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
    const Wide t = WideMul(WideFromInteger(k < 0, U128(k < 0 ? -k : k), -6), kLn2);
    c[std::size_t(k + 64)] = WideMul(t, Horner(kExpm1Series, t));
  }
  return c;
}();
}  // namespace

Extended Exp2M1(Extended x, unsigned& flags) {
  const Kind k = Classify(x);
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
  const Wide whole = WideFromInteger(u.negative, U128(step), -6);
  const Wide r = WideSub(WideFromUnpacked(u), whole);
  const Wide t = WideMul(r, kLn2);
  const Wide e = WideMul(t, Horner(kShortSeries, t));
  const Wide& m = kStepsMinusOne[std::size_t((u.negative ? -step : step) + 64)];
  return WideToExtended(WideAdd(m, WideAdd(e, WideMul(m, e))), flags);
}

}  // namespace qv::soft
