// y * log2(x), rounded once.
#include "console/numbers/soft/series.h"

namespace qv::soft {

using namespace internal;

namespace {
// ln(m) = 2 atanh(s) with s = (m - 1) / (m + 1): atanh(s) = s * sum s^(2k) / (2k + 1).
// 27 terms reach 2^-130 for |s| <= 0.172 (the table below), the first 10 for |s| <= 0.004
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

// log2 of a whole number 2^16 < n < 2^18 by the long series, for the table.
constexpr Wide Log2Whole(std::uint64_t n) {
  int e = 63 - std::countl_zero(n);
  std::uint64_t sig = n << (63 - e);
  Wide z, zPlus2;
  if (sig >= 0xB504F333F9DE6484ull) {  // above sqrt(2): halve
    ++e;
    z = WideFromInteger(true, U128(0 - sig), -64);
    zPlus2 = WideFromInteger(false, (U128(1) << 64) + sig, -64);
  } else {
    z = WideFromInteger(false, sig - kLeadingBit, -63);
    zPlus2 = WideFromInteger(false, U128(sig) + kLeadingBit, -63);
  }
  return WideAdd(WideFromInteger(false, U128(e)), Log2Near1(z, zPlus2, kAtanhSeries));
}

// The significand's 128 buckets of width 1/128 in m = sig / 2^63. From m = 1.5 on, m' = m / 2
// is used (and the exponent raised by one), so that log2(m') lies within [-0.42, 0.59] and
// adding the exponent cancels at most a bit or two. Each bucket has R ~ 2^16 / (its centre in
// m'), so that z = m' * R / 2^16 - 1 is exact and |z| <= 0.004; the two buckets next to 1 keep
// R = 2^16 (z = m' - 1), so log2 stays accurate for x next to a power of two.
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
    b[j] = Bucket{r, WideSub(WideFromInteger(false, 16), Log2Whole(r))};
  }
  return b;
}();

// log2(x) for a finite positive x that is not a power of two (so the result is irrational).
Wide Log2(const Unpacked& x) {
  const auto j = unsigned((x.sig >> 56) & 0x7f);
  const int halved = j >= 64 ? 1 : 0;
  const std::int64_t e = x.exp + halved;
  const int scale = 79 + halved;  // m' * R / 2^16 = sig * R / 2^scale
  const U128 product = U128(x.sig) * kBuckets[j].reciprocal;
  const U128 one = U128(1) << scale;
  const bool below = product < one;
  const Wide z = WideFromInteger(below, below ? one - product : product - one, -scale);
  const Wide zPlus2 = WideFromInteger(false, product + one, -scale);
  const Wide log2m = WideAdd(kBuckets[j].log2, Log2Near1(z, zPlus2, kShortAtanhSeries));
  return WideAdd(WideFromInteger(e < 0, U128(e < 0 ? -e : e)), log2m);
}
}  // namespace

Extended YLog2X(Extended y, Extended x, unsigned& flags) {
  const Kind ky = Classify(y);
  const Kind kx = Classify(x);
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
  const Wide product = WideMul(WideFromUnpacked(Unpack(y)), Log2(ux));
  return WideToExtended(product, flags);
}

}  // namespace qv::soft
