#pragma once
// Internal: a wide binary floating-point number for the fast paths of the transcendental
// primitives: a 128-bit significand and an unbounded exponent. Every operation truncates, so the
// bits at the bottom carry an error; each primitive bounds its own (the argument is next to its
// code) and rounds through RoundIfDecided, which hands a result too close to a rounding boundary
// to that primitive's exact slow path.
//
// The error of each operation, in units u = 2^-127 relative (one unit of the last bit of a
// significand in [2^127, 2^128) is at most 1 u of the value):
//   WideMul: the exact product truncated to 128 bits, below it by less than 1 u.
//   WideAdd: each operand loses the bits shifted out, in all less than 3 units of the last bit of
//            the larger one: below 3 u of the larger operand (more of the sum if they cancel).
//            Operands whose set bits all survive the shift (64-bit significands, table steps
//            k / 64 of similar size) add exactly.
//   WideDiv: y0 is below 1 / |b| by less than 2^-62 relative; the Newton step leaves its square
//            (< 8 u) plus 4 u from forming 1 - b y0 and 3 u from the last sum; the product adds
//            1 u: below 17 u in all.
//   Whole numbers below 2^128 and the constants below are exact or within 1 u.

#include "console/numbers/soft/internal.h"

namespace qv::soft::internal {

// value = sig * 2^(exp - 127), sig with bit 127 set; sig == 0 is zero.
struct Wide {
  bool negative = false;
  std::int64_t exp = 0;
  Uint128 sig = 0;
};

constexpr Wide WideFromInteger(bool negative, Uint128 n, std::int64_t power = 0) {
  if (n == 0) return Wide{};
  const int shift = CountLeadingZeros(n);
  return Wide{negative, 127 - shift + power, n << shift};  // n * 2^power
}

constexpr Wide WideFromUnpacked(const Unpacked& u) {
  return Wide{u.negative, u.exp, Uint128(u.sig) << 64};
}

constexpr Wide WideNegated(Wide a) {
  a.negative = !a.negative;
  return a;
}

constexpr Wide WideMul(const Wide& a, const Wide& b) {
  if (a.sig == 0 || b.sig == 0) return Wide{};
  const auto a1 = std::uint64_t(a.sig >> 64), a0 = std::uint64_t(a.sig);
  const auto b1 = std::uint64_t(b.sig >> 64), b0 = std::uint64_t(b.sig);
  const Uint128 hh = Uint128(a1) * b1;
  const Uint128 hl = Uint128(a1) * b0;
  const Uint128 lh = Uint128(a0) * b1;
  const Uint128 ll = Uint128(a0) * b0;
  // Upper 128 bits of the 256-bit product.
  const Uint128 middle = (ll >> 64) + std::uint64_t(hl) + std::uint64_t(lh);
  Uint128 high = hh + (hl >> 64) + (lh >> 64) + (middle >> 64);
  const auto low = std::uint64_t(middle);  // bits 64..127 of the product
  std::int64_t exp = a.exp + b.exp + 1;
  if ((high >> 127) == 0) {
    high = (high << 1) | (low >> 63);
    --exp;
  }
  return Wide{a.negative != b.negative, exp, high};
}

constexpr Wide WideAdd(const Wide& a, const Wide& b) {
  if (a.sig == 0) return b;
  if (b.sig == 0) return a;
  const bool aBigger = a.exp > b.exp || (a.exp == b.exp && a.sig >= b.sig);
  const Wide& big = aBigger ? a : b;
  const Wide& small = aBigger ? b : a;
  const std::int64_t d = big.exp - small.exp;
  const Uint128 mb = big.sig >> 1;  // room for a carry
  const Uint128 ms = d >= 127 ? 0 : (small.sig >> 1) >> d;
  const Uint128 r = big.negative == small.negative ? mb + ms : mb - ms;
  if (r == 0) return Wide{};
  const int shift = CountLeadingZeros(r);
  return Wide{big.negative, big.exp + 1 - shift, r << shift};
}

constexpr Wide WideSub(const Wide& a, const Wide& b) {
  return WideAdd(a, WideNegated(b));
}

// a / b (b non-zero): 1/b from one 128-by-65-bit integer division (64 correct bits), one Newton
// step (about 124), then one product. A few units of 2^-127 off, like every other operation here;
// a bit-serial division would cost ten times as much.
constexpr Wide WideDiv(const Wide& a, const Wide& b) {
  if (a.sig == 0) return Wide{};
  // With B = b.sig / 2^127 in [1, 2): y0 = 2^127 / (top + 1) is just below 2^64 / B.
  const Uint128 top = b.sig >> 64;
  const auto y0 = std::uint64_t((Uint128(1) << 127) / (top + 1));
  const Wide magnitude{false, b.exp, b.sig};
  const Wide y = WideFromInteger(false, y0, -64 - b.exp);  // about 1 / |b|
  const Wide error = WideSub(WideFromInteger(false, 1), WideMul(magnitude, y));
  const Wide reciprocal = WideAdd(y, WideMul(y, error));
  Wide q = WideMul(a, reciprocal);
  q.negative = a.negative != b.negative;
  return q;
}

// 1/n, for the series coefficients.
constexpr Wide WideReciprocal(std::uint64_t n) {
  return WideDiv(WideFromInteger(false, 1), WideFromInteger(false, n));
}

// Rounds a value known to be irrational (so inexact) to Extended.
inline Extended WideToExtended(const Wide& w, unsigned& flags) {
  return RoundPackExtended(w.negative, w.exp, w.sig | 1, flags);
}

// Rounds w, which lies within `bound` units of its last bit (2^(w.exp - 127)) of an irrational
// exact value, when every value that close rounds the same way: the bits below the rounding
// position (the 64th bit, or higher for a denormal result) are farther than `bound` from half
// of it. A value close to a representable number rounds to it from either side, so only
// halfway points need the exact slow path. So do results just below the smallest normal number,
// where tininess (judged at 64 bits) is at stake, and the tiniest, below 2^-16444.
inline bool RoundIfDecided(const Wide& w, std::uint64_t bound, Extended& out, unsigned& flags) {
  if (w.sig == 0 || w.exp == kExtendedFormat.minExp - 1) return false;
  const std::int64_t below = kExtendedFormat.minExp - w.exp;  // positive: a denormal result
  const std::int64_t cut = 64 + (below > 0 ? below : 0);
  if (cut > 126) return false;
  const Uint128 rest = w.sig & ((Uint128(1) << cut) - 1);
  const Uint128 half = Uint128(1) << (cut - 1);
  if ((rest >= half ? rest - half : half - rest) <= bound) return false;
  out = WideToExtended(w, flags);
  return true;
}

// ln 2 and 2 / ln 2, rounded to 128 bits.
constexpr Wide kLn2{false, -1, (Uint128(0xb17217f7d1cf79abull) << 64) | 0xc9e3b39803f2f6afull};
constexpr Wide kTwoOverLn2{false, 1,
                           (Uint128(0xb8aa3b295c17f0bbull) << 64) | 0xbe87fed0691d3e89ull};

}  // namespace qv::soft::internal
