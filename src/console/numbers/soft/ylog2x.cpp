// y * log2(x), rounded once.
#include "console/numbers/soft/big.h"
#include "console/numbers/soft/series.h"

namespace qv::soft {

using namespace internal;

namespace {
// ln(m) = 2 atanh(s) with s = (m - 1) / (m + 1): atanh(s) = s * sum s^(2k) / (2k + 1).
// 27 terms reach 2^-130 for |s| <= 0.2 (the table below), the first 10 for |s| <= 0.004
// (every call).
constexpr std::array<Wide, 27> kAtanhSeries = [] {
  std::array<Wide, 27> c{};
  for (std::size_t k = 0; k < c.size(); ++k) c[k] = WideReciprocal(2 * k + 1);
  return c;
}();
constexpr auto kShortAtanhSeries = SeriesPrefix<10>(kAtanhSeries);

// log2(m) for 1/sqrt(2) <= m < sqrt(2), m = (m - 1) / 2^p and (m + 1) / 2^p given exactly.
constexpr Wide Log2Near1(const Wide& z, const Wide& zPlus2, const auto& series) {
  const Wide s = WideDiv(z, zPlus2);
  return WideMul(WideMul(s, Horner(series, WideMul(s, s))), kTwoOverLn2);  // 2 atanh(s) / ln 2
}

// The significand's 128 buckets of width 1/128 in m = sig / 2^63. From m = 1.5 on, m' = m / 2
// is used (and the exponent raised by one), so that log2(m') lies within [-0.42, 0.59] and
// adding the exponent cancels at most a bit or two. Each bucket has R ~ 2^16 / (its centre in
// m'), so that z = m' * R / 2^16 - 1 is exact and |z| <= 0.004; the two buckets next to 1 keep
// R = 2^16 (z = m' - 1), so log2 stays accurate for x next to a power of two. The entry
// -log2(R / 2^16) is computed from R / 2^16 itself (|s| <= 0.2), never as a difference of
// larger logarithms, so it is as accurate as the value is small.
struct Bucket {
  std::uint32_t reciprocal;  // R
  Wide log2;                 // -log2(R / 2^16)
};
constexpr std::array<Bucket, 128> kBuckets = [] {
  std::array<Bucket, 128> b{};
  for (unsigned j = 0; j < 128; ++j) {
    if (j == 0 || j == 127) {
      b[j] = Bucket{1u << 16, Wide{}};
      continue;
    }
    const std::uint64_t centre = 256 + 2 * j + 1;  // 256 * the centre of the bucket in m
    const unsigned halved = j >= 64 ? 1 : 0;
    const auto r = std::uint32_t(((1ull << (24 + halved)) + centre / 2) / centre);
    const bool below = r < (1u << 16);
    const Wide z = WideFromInteger(below, below ? (1u << 16) - r : r - (1u << 16), -16);
    const Wide zPlus2 = WideFromInteger(false, r + (1u << 16), -16);
    b[j] = Bucket{r, WideNegated(Log2Near1(z, zPlus2, kAtanhSeries))};
  }
  return b;
}();

// log2(x) for a finite positive x that is not a power of two (so the result is irrational).
Wide Log2(const Unpacked& x) {
  const auto j = unsigned((x.sig >> 56) & 0x7f);
  const int halved = j >= 64 ? 1 : 0;
  const std::int64_t e = x.exp + halved;
  const int scale = 79 + halved;  // m' * R / 2^16 = sig * R / 2^scale
  const Uint128 product = Uint128(x.sig) * kBuckets[j].reciprocal;
  const Uint128 one = Uint128(1) << scale;
  const bool below = product < one;
  const Wide z = WideFromInteger(below, below ? one - product : product - one, -scale);
  const Wide zPlus2 = WideFromInteger(false, product + one, -scale);
  const Wide log2m = WideAdd(kBuckets[j].log2, Log2Near1(z, zPlus2, kShortAtanhSeries));
  return WideAdd(WideFromInteger(e < 0, Uint128(e < 0 ? -e : e)), log2m);
}

// The error of y * Log2(x) above, in u = 2^-127 relative (wide.h has each operation's):
// z and z + 2 are exact; s = z / (z + 2) is within 17 u and s^2 within 35 u. In the short
// series (coefficients within 17 u) every term is below 2^-15 of the one before and the part
// left off below 2^-160: the sum is within 17 + 3 + 1 u, and times s and 2 / ln 2 the logarithm
// within 41 u. A table entry takes the same steps with the long series (terms below 0.042 of
// the one before): 43 u. Next to 1 the two parts cancel: log2 m' is at least 2/3 of the entry
// and twice the series part (the buckets beside the two next to 1), so their sum is within
// 1.5 (43 + 3) + 0.5 * 41 < 90 u. With the exponent e, |log2 m'| <= 1/2 <= |log2 x| and
// |e| <= 2 |log2 x|: 90 + 2 * 3 u; times y, 97 u. As the significand is below 2^128, that is
// below 194 units of its last bit.
constexpr std::uint64_t kErrorBound = 256;

// sqrt(2) * 2^63, rounded up: where the slow path halves m.
constexpr std::uint64_t kSqrtTwoSignificand = 0xB504F333F9DE6484ull;

// y * log2(x) from bounds with p fraction bits: x = m * 2^e with 1/sqrt(2) <= m < sqrt(2),
// s = |m - 1| / (m + 1) = num / den exactly, |log2 m| = 2 s atanh(s) / s / ln 2 with
// atanh(s) / s = sum s^(2k) / (2k + 1) (s^2 < 0.03: the terms left off add less than the last
// power taken, at most one unit).
bool YLog2XBounded(const Unpacked& y, const Unpacked& x, int p, Extended& out, unsigned& flags) {
  std::int64_t e = x.exp;
  const bool halved = x.sig >= kSqrtTwoSignificand;
  if (halved) ++e;
  const Uint128 num = halved ? (Uint128(1) << 64) - x.sig : Uint128(x.sig - kLeadingBit);
  const Uint128 den = Uint128(x.sig) + (halved ? Uint128(1) << 64 : Uint128(kLeadingBit));
  const Big n = BigFrom(num), d = BigFrom(den);
  const Big n2 = BigShift(BigMul(n, n), p), d2 = BigMul(d, d);
  const Bounds v{BigDiv(n2, d2, false), BigDiv(n2, d2, true)};  // s^2
  const Big one = BigShift(BigFrom(1), p);
  Bounds power{one, one}, series{one, one};
  for (std::uint64_t k = 1;; ++k) {
    power = FixMul(power, v, p);
    const Bounds term = FixDivSmall(power, 2 * k + 1);
    series = Bounds{BigAdd(series.lo, term.lo), BigAdd(series.hi, term.hi)};
    if (BigBits(power.hi) <= 1) break;
  }
  series.hi = BigAdd(series.hi, BigFrom(1));
  const Bounds q = FixDiv(Bounds{BigShift(series.lo, 1), BigShift(series.hi, 1)}, Ln2Bounds(p), p);
  const Bounds logm{BigDiv(BigMul(q.lo, n), d, false), BigDiv(BigMul(q.hi, n), d, true)};
  // log2 x = e + log2 m, log2 m negative when halved; |log2 m| <= 1/2 <= |e| unless e = 0.
  const Big whole = BigShift(BigFrom(Uint128(e < 0 ? -e : e)), p);
  Bounds t = logm;
  bool negative = halved;
  if (e != 0) {
    negative = e < 0;
    t = (e < 0) == halved ? Bounds{BigAdd(whole, logm.lo), BigAdd(whole, logm.hi)}
                          : Bounds{BigSub(whole, logm.hi), BigSub(whole, logm.lo)};
  }
  return RoundBounds(y.negative != negative, FixMulInteger(t, y.sig), std::int64_t(y.exp) - 63 - p,
                     out, flags);
}

}  // namespace

namespace internal {
Extended YLog2XExact(const Unpacked& y, const Unpacked& x, unsigned& flags) {
  return UntilDecided([&](int p, Extended& out) { return YLog2XBounded(y, x, p, out, flags); });
}
}  // namespace internal

Extended YLog2X(Extended y, Extended x, unsigned& flags) {
  const Kind ky = ClassifyOperand(y);
  const Kind kx = ClassifyOperand(x);
  Extended result;
  // The logarithm of a negative number is invalid before any denormal operand is noticed.
  // So is the logarithm of zero (a division by zero) for a y that is no NaN.
  const bool ordinary =
      kx != Kind::kUnsupported && !IsNaN(kx) && ky != Kind::kUnsupported && !IsNaN(ky);
  const bool yNeg = y.Negative();
  if (ordinary && x.Negative() && kx != Kind::kZero) {
    flags |= kFpInvalid;
    return kDefaultNaN;
  }
  if (ordinary && kx == Kind::kZero) {  // log2(0) = -inf
    if (ky == Kind::kZero) {
      flags |= kFpInvalid;
      return kDefaultNaN;
    }
    if (ky != Kind::kInfinity) flags |= kFpZeroDivide;
    return Infinity(!yNeg);
  }
  if (TwoOperandSpecials(x, y, kx, ky, result, flags)) return result;
  if (kx == Kind::kInfinity) {  // log2(+inf) = +inf
    if (ky == Kind::kZero) {
      flags |= kFpInvalid;
      return kDefaultNaN;
    }
    return Infinity(yNeg);
  }
  const Unpacked ux = Unpack(x);
  const bool powerOfTwo = ux.sig == kLeadingBit;
  if (ky == Kind::kInfinity) {
    if (powerOfTwo && ux.exp == 0) {  // inf * log2(1)
      flags |= kFpInvalid;
      return kDefaultNaN;
    }
    return Infinity(yNeg != (ux.exp < 0));
  }
  if (ky == Kind::kZero) return Zero(yNeg != (ux.exp < 0));
  if (powerOfTwo) {
    // log2(x) is the whole number ux.exp: y * exp, rounded once. The unit reports even this
    // exact product as inexact.
    if (ux.exp == 0) return Zero(yNeg);
    unsigned mulFlags = 0;
    const Extended r = Mul(y, FromInt64(ux.exp), mulFlags);
    flags |= (mulFlags & ~unsigned(kFpDenormal)) | kFpInexact;
    // Inexact in the unit's eyes, a tiny product is an underflow there too.
    if (r.BiasedExponent() == 0) flags |= kFpUnderflow;
    return r;
  }
  const Unpacked uy = Unpack(y);
  Extended r;
  if (RoundIfDecided(WideMul(WideFromUnpacked(uy), Log2(ux)), kErrorBound, r, flags)) return r;
  return YLog2XExact(uy, ux, flags);
}

}  // namespace qv::soft
