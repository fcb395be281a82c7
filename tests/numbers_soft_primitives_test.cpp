// The software backend's transcendental primitives beside the host's x87. y*log2(x), 2^x - 1
// and the partial tangent are correctly rounded in the software backend
// (numbers_soft_exact_test.cpp shows it); the unit is allowed its last bit, so here its
// differences (how many, one unit or more, other flags) only go to the log, however many there
// are. The exact remainder by the Extended pi/4 must be the same bits, flags and octant.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "numbers_soft_operands.h"
#include "numbers_soft_tally.h"
#include "numbers_soft_x87_oracle.h"

#if QV_TEST_HAVE_X87

namespace {

using qv::Extended;
using namespace qv::operands;
using namespace qv::tally;

constexpr long kSamples = 10'000'000;
constexpr unsigned kInexact = qv::kFpInexact;

TEST(UlpDistance, CountsNeighboursAcrossEveryBoundary) {
  struct Case {
    Extended a, b;
    long long ulps;
  };
  const Extended one = Extended::FromBits(kBias, kLead);
  const Extended belowOne = Extended::FromBits(kBias - 1, ~0ull);
  const Extended smallestNormal = Extended::FromBits(1, kLead);
  const Extended largestDenormal = Extended::FromBits(0, kLead - 1);
  const Extended zero = Extended::FromBits(0, 0);
  const Extended tiny = Extended::FromBits(0, 1);
  const Extended largest = Extended::FromBits(0x7ffe, ~0ull);
  const Extended infinity = Extended::FromBits(0x7fff, kLead);
  const Case cases[] = {
      {one, one, 0},
      {one, belowOne, 1},
      {one, Extended::FromBits(kBias, kLead | 2), 2},
      {smallestNormal, largestDenormal, 1},
      {zero, zero.Negated(), 0},
      {tiny, tiny.Negated(), 2},
      {largest, infinity, 1},
      {Extended::FromBits(0, kLead), smallestNormal, 0},  // pseudo-denormal: same value
      {Extended::FromBits(0x7fff, kLead | 1), one, -1},   // NaN
      {Extended::FromBits(kBias, 1), one, -1},            // unnormal
  };
  for (const Case& c : cases) {
    EXPECT_EQ(UlpDistance(c.a, c.b), c.ulps) << Hex(c.a) << " " << Hex(c.b);
    EXPECT_EQ(UlpDistance(c.b, c.a), c.ulps) << Hex(c.b) << " " << Hex(c.a);
  }
}

// A normal value with an exponent in [lo, hi] (unbiased) and a random sign.
Extended Between(Rng& r, int lo, int hi) {
  const auto exponent = std::uint16_t(kBias + r.Between(lo, hi));
  return WithSign(r, exponent, Significand(r));
}

// x for y*log2(x): mostly positive, with many values next to 1 (where log2 cancels) and whole
// powers of two (exact logarithms).
Extended LogArgument(Rng& r) {
  switch (r.Below(8)) {
    case 0:  // 1 + a little, 1 - a little
      return r.Below(2) ? Extended::FromBits(kBias, kLead | (r() >> r.Between(1, 63)))
                        : Extended::FromBits(kBias - 1, ~0ull - (r() >> r.Between(1, 63)));
    case 1:
      return Extended::FromBits(std::uint16_t(r.Between(1, 0x7ffe)), kLead);
    case 2:
      return Any(r, 16);  // specials and negative numbers now and then
    default:
      return Any(r).Abs();
  }
}

TEST(SoftPrimitives, YLog2X) {
  Rng r(21);
  Tally tally(qv::kFpInvalid | qv::kFpDenormal | qv::kFpOverflow | qv::kFpUnderflow | kInexact, 1,
              {}, Differences::kReport);
  const long n = SampleCount(kSamples);
  for (long i = 0; i < n; ++i) {
    const Extended x = LogArgument(r);
    Extended y;
    switch (r.Below(4)) {
      case 0:  // the power function's exponents
        y = Extended::FromBits(kBias + 1, r.Below(2) ? kLead : kLead | (kLead >> 1));
        break;
      case 1:  // reaching the top and the bottom of the range
        y = Between(r, 16300, 16383);
        if (r.Below(2)) y = Between(r, -16382, -16300);
        break;
      default:
        y = Any(r);
        break;
    }
    unsigned fs = 0, fx = 0;
    const Extended s = qv::soft::YLog2X(y, x, fs);
    const Extended o = qv::oracle::YLog2X(y, x, fx);
    tally.Check([&] { return Hex(y) + " * log2 " + Hex(x); }, s, fs, o, fx);
  }
}

// The power function's own use: y = 2 or 3 and x any positive finite Double.
TEST(SoftPrimitives, YLog2XOfDoubleBases) {
  Rng r(22);
  Tally tally(kInexact, 1, {}, Differences::kReport);
  const long n = SampleCount(kSamples);
  // Cases left out do not count: run until n were compared.
  while (tally.cases() < n) {
    unsigned none = 0;
    const double d = std::fabs(DoubleBits(r));
    if (!std::isfinite(d) || d == 0) continue;
    const Extended x = qv::oracle::FromDouble(d, none);
    const Extended y = Extended::FromBits(kBias + 1, r.Below(2) ? kLead : kLead | (kLead >> 1));
    unsigned fs = 0, fx = 0;
    const Extended s = qv::soft::YLog2X(y, x, fs);
    const Extended o = qv::oracle::YLog2X(y, x, fx);
    tally.Check([&] { return Hex(y) + " * log2 " + Hex(x); }, s, fs, o, fx);
  }
}

// x for 2^x - 1: the unit's domain -1 <= x <= 1, down to denormals.
Extended Exp2Argument(Rng& r) {
  switch (r.Below(16)) {
    case 0:
      return WithSign(r, kBias, kLead);  // exactly 1 or -1
    case 1:
      return Denormal(r);
    case 2:
      return Between(r, -16382, -16300);  // results near the bottom of the range
    case 3:
      return Special(r);
    default:
      return Between(r, -70, -1);
  }
}

TEST(SoftPrimitives, Exp2M1) {
  Rng r(23);
  Tally tally(qv::kFpInvalid | qv::kFpDenormal | qv::kFpUnderflow | kInexact, 1, {},
              Differences::kReport);
  const long n = SampleCount(kSamples);
  for (long i = 0; i < n; ++i) {
    const Extended x = Exp2Argument(r);
    unsigned fs = 0, fx = 0;
    const Extended s = qv::soft::Exp2M1(x, fs);
    const Extended o = qv::oracle::Exp2M1(x, fx);
    tally.Check([&] { return "2^" + Hex(x) + " - 1"; }, s, fs, o, fx);
  }
}

// r for the partial tangent: |r| up to the Extended pi/4 itself, down to denormals.
Extended TangentArgument(Rng& r) {
  switch (r.Below(16)) {
    case 0:
      return WithSign(r, qv::kQuarterPi.signExponent, qv::kQuarterPi.significand - r.Below(4));
    case 1:
      return Denormal(r);
    case 2:
      return Between(r, -16382, -16300);
    case 3:
      return WithSign(r, 0, 0);
    default: {
      Extended a = Between(r, -70, -1);
      if (a.BiasedExponent() == kBias - 1 && a.significand > qv::kQuarterPi.significand) {
        a.significand = qv::kQuarterPi.significand - (a.significand & 0xffff);
      }
      return a;
    }
  }
}

TEST(SoftPrimitives, PartialTangent) {
  Rng r(24);
  Tally tangent(qv::kFpDenormal | qv::kFpUnderflow | kInexact, 1, "tangent", Differences::kReport);
  Tally one(0, 0, "one");  // the x of the pair is 1 on both
  const long n = SampleCount(kSamples);
  for (long i = 0; i < n; ++i) {
    const Extended a = TangentArgument(r);
    unsigned fs = 0, fx = 0;
    Extended sx, sy, ox, oy;
    qv::soft::PartialTangent(a, sx, sy, fs);
    qv::oracle::PartialTangent(a, ox, oy, fx);
    tangent.Check([&] { return "tan " + Hex(a); }, sy, fs, oy, fx);
    one.Check([&] { return "tan " + Hex(a) + " (x of the pair)"; }, sx, 0, ox, 0);
  }
}

// Flags nobody reads.
unsigned& Discard() {
  static unsigned flags;
  return flags;
}

// a for the remainder: both signs, exponents from below P up to 2^63, denormals and specials,
// and rounded products of P with whole numbers, whose remainders lie just above zero or just
// below P.
Extended RemainderArgument(Rng& r) {
  switch (r.Below(16)) {
    case 0:
      return Denormal(r);
    case 1:
      return Special(r);
    case 2: {  // a multiple of P plus or minus a few units
      const auto exponent = std::uint16_t(kBias + r.Between(0, 62));
      const std::uint64_t multiple = kLead | (r() >> r.Between(1, 63));
      return qv::oracle::Mul(qv::kQuarterPi, Extended::FromBits(exponent, multiple), Discard());
    }
    default:
      return Between(r, -3, 63);
  }
}

TEST(SoftPrimitives, RemainderQuarterPi) {
  Rng r(25);
  Tally tally(qv::kFpInvalid | qv::kFpDenormal);
  const long n = SampleCount(kSamples);
  for (long i = 0; i < n; ++i) {
    const Extended a = RemainderArgument(r);
    unsigned fs = 0, fx = 0, qs = 0, qx = 0;
    const Extended s = qv::soft::RemainderQuarterPi(a, qs, fs);
    const Extended o = qv::oracle::RemainderQuarterPi(a, qx, fx);
    // The octant travels with the flags: it must agree too, unless there is no remainder.
    if (UlpDistance(o, o) < 0) qs = qx = 0;
    tally.Check(
        [&] {
          return Hex(a) + " rem P (octant soft " + std::to_string(qs) + " x87 " +
                 std::to_string(qx) + ")";
        },
        s, fs | qs << 8, o, fx | qx << 8);
  }
}

}  // namespace

#endif  // QV_TEST_HAVE_X87
