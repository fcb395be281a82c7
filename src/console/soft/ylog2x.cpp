// y * log2(x), rounded once.
#include "console/soft/series.h"

namespace qv::soft {

using namespace internal;

namespace {
// ln(m) = 2 atanh(s) with s = (m - 1) / (m + 1), |s| <= 0.172 for 1/sqrt(2) <= m < sqrt(2):
// atanh(s) = s * sum s^(2k) / (2k + 1); 27 terms reach 2^-130.
constexpr std::array<Wide, 27> kAtanhSeries = [] {
  std::array<Wide, 27> c{};
  for (std::size_t k = 0; k < c.size(); ++k) c[k] = WideReciprocal(2 * k + 1);
  return c;
}();

// sqrt(2) in the significand's scale: above it, m is halved.
constexpr std::uint64_t kSqrt2Significand = 0xB504F333F9DE6484ull;

// log2(x) for a finite positive x that is not a power of two (so the result is irrational).
Wide Log2(const Unpacked& x) {
  std::int64_t e = x.exp;
  // m - 1 and m + 1 as integers over a common power of two, exactly.
  Wide z, zPlus2;
  if (x.sig < kSqrt2Significand) {  // m = sig / 2^63 in [1, sqrt 2)
    z = WideFromInteger(false, x.sig - kLeadingBit, -63);
    zPlus2 = WideFromInteger(false, U128(x.sig) + kLeadingBit, -63);
  } else {  // m = sig / 2^64 in [1/sqrt 2, 1)
    ++e;
    z = WideFromInteger(true, U128(0 - x.sig), -64);  // 2^64 - sig
    zPlus2 = WideFromInteger(false, (U128(1) << 64) + x.sig, -64);
  }
  const Wide s = WideDiv(z, zPlus2);
  const Wide atanh = WideMul(s, Horner(kAtanhSeries, WideMul(s, s)));
  const Wide log2m = WideMul(atanh, kTwoOverLn2);  // 2 atanh(s) / ln 2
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
