// The software backend against the host's x87, bit for bit: the same value and the same
// exception flags for every operation on millions of random operands. Runs where an x87 exists;
// the digests of numbers_soft_digest_test.cpp carry the same check to other hosts.
#include <gtest/gtest.h>

#include <cstring>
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

constexpr unsigned kAll = 0x3f;
constexpr unsigned kAllButZeroDivide = kAll & ~unsigned(qv::kFpZeroDivide);
// A tiny sum is always exact (both operands lie on the grid of the smallest denormal), so sums
// never underflow.
constexpr unsigned kSums = kAllButZeroDivide & ~unsigned(qv::kFpUnderflow);
constexpr unsigned kInvalidDenormalInexact = qv::kFpInvalid | qv::kFpDenormal | qv::kFpInexact;
constexpr unsigned kStoring = qv::kFpInvalid | qv::kFpOverflow | qv::kFpUnderflow | qv::kFpInexact;

using Binary = Extended (*)(Extended, Extended, unsigned&);

void CompareBinary(Binary soft, Binary x87, Pairing pairing, unsigned expected,
                   std::uint64_t seed) {
  Rng r(seed);
  Tally tally(expected);
  const long n = SampleCount(kSamples);
  for (long i = 0; i < n; ++i) {
    const Extended a = Any(r);
    const Extended b = r.Below(2) ? Partner(r, a, pairing) : Any(r);
    unsigned fs = 0, fx = 0;
    const Extended s = soft(a, b, fs);
    const Extended x = x87(a, b, fx);
    tally.Check([&] { return Hex(a) + " , " + Hex(b); }, s, fs, x, fx);
  }
}

TEST(SoftVersusX87, Add) {
  CompareBinary(qv::soft::Add, qv::oracle::Add, Pairing::kSum, kSums, 1);
}
TEST(SoftVersusX87, Sub) {
  CompareBinary(qv::soft::Sub, qv::oracle::Sub, Pairing::kSum, kSums, 2);
}
TEST(SoftVersusX87, Mul) {
  CompareBinary(qv::soft::Mul, qv::oracle::Mul, Pairing::kProduct, kAllButZeroDivide, 3);
}
TEST(SoftVersusX87, Div) {
  CompareBinary(qv::soft::Div, qv::oracle::Div, Pairing::kQuotient, kAll, 4);
}

// Operands with exactly representable roots, beside the random ones.
Extended SquareOperand(Rng& r) {
  if (r.Below(4) != 0) return Any(r);
  const std::uint64_t root = (kLead >> 32) | (r() >> 33);  // 32 significant bits
  std::uint64_t square = root * root;
  int shift = square >> 63 ? 0 : 1;
  square <<= shift;
  return WithSign(r, std::uint16_t(NormalExponent(r) - shift + 1), square);
}

TEST(SoftVersusX87, Sqrt) {
  Rng r(5);
  Tally tally(kInvalidDenormalInexact);
  const long n = SampleCount(kSamples);
  for (long i = 0; i < n; ++i) {
    const Extended a = SquareOperand(r);
    unsigned fs = 0, fx = 0;
    const Extended s = qv::soft::Sqrt(a, fs);
    const Extended x = qv::oracle::Sqrt(a, fx);
    tally.Check([&] { return Hex(a); }, s, fs, x, fx);
  }
}

// An operand whose value lies around the range of a narrower format, where storing rounds to a
// denormal or overflows.
Extended StoreOperand(Rng& r, int minExp, int maxExp) {
  if (r.Below(4) == 0) return Any(r);
  const int e = r.Below(2) ? r.Between(minExp - 70, minExp + 2) : r.Between(maxExp - 2, maxExp + 2);
  return WithSign(r, std::uint16_t(qv::Extended::kBias + e), Significand(r));
}

TEST(SoftVersusX87, ToDouble) {
  Rng r(6);
  Tally tally(kStoring);
  const long n = SampleCount(kSamples);
  for (long i = 0; i < n; ++i) {
    const Extended a = StoreOperand(r, -1022, 1023);
    unsigned fs = 0, fx = 0;
    const double s = qv::soft::ToDouble(a, fs);
    const double x = qv::oracle::ToDouble(a, fx);
    tally.Check([&] { return Hex(a); }, s, fs, x, fx);
  }
}

TEST(SoftVersusX87, ToSingle) {
  Rng r(7);
  Tally tally(kStoring);
  const long n = SampleCount(kSamples);
  for (long i = 0; i < n; ++i) {
    const Extended a = StoreOperand(r, -126, 127);
    unsigned fs = 0, fx = 0;
    const float s = qv::soft::ToSingle(a, fs);
    const float x = qv::oracle::ToSingle(a, fx);
    tally.Check([&] { return Hex(a); }, s, fs, x, fx);
  }
}

TEST(SoftVersusX87, FromDouble) {
  Rng r(8);
  Tally tally(qv::kFpInvalid | qv::kFpDenormal);
  const long n = SampleCount(kSamples);
  for (long i = 0; i < n; ++i) {
    const double d = DoubleBits(r);
    unsigned fs = 0, fx = 0;
    const Extended s = qv::soft::FromDouble(d, fs);
    const Extended x = qv::oracle::FromDouble(d, fx);
    tally.Check([&] { return Hex(d); }, s, fs, x, fx);
  }
}

TEST(SoftVersusX87, FromSingle) {
  Rng r(9);
  Tally tally(qv::kFpInvalid | qv::kFpDenormal);
  const long n = SampleCount(kSamples);
  for (long i = 0; i < n; ++i) {
    const float f = SingleBits(r);
    unsigned fs = 0, fx = 0;
    const Extended s = qv::soft::FromSingle(f, fs);
    const Extended x = qv::oracle::FromSingle(f, fx);
    tally.Check([&] { return Hex(f); }, s, fs, x, fx);
  }
}

TEST(SoftVersusX87, FromInt64) {
  Rng r(10);
  Tally tally;
  const long n = SampleCount(kSamples);
  for (long i = 0; i < n; ++i) {
    std::int64_t v = std::int64_t(r() >> r.Below(64));
    if (r.Below(2)) v = -v;
    if (r.Below(64) == 0) v = INT64_MIN;
    const Extended s = qv::soft::FromInt64(v);
    const Extended x = qv::oracle::FromInt64(v);
    tally.Check([&] { return std::to_string(v); }, s, 0, x, 0);
  }
}

TEST(SoftVersusX87, FromUint64) {
  Rng r(14);
  Tally tally;
  const long n = SampleCount(kSamples);
  for (long i = 0; i < n; ++i) {
    const std::uint64_t v = r() >> r.Below(64);
    const Extended s = qv::soft::FromUint64(v);
    // The x87 loads only signed integers: the top bit goes in as 2^63 added exactly.
    Extended x;
    if (v >> 63) {
      unsigned none = 0;
      x = qv::oracle::Add(qv::oracle::FromInt64(std::int64_t(v & ~kLead)),
                          Extended::FromBits(kBias + 63, kLead), none);
    } else {
      x = qv::oracle::FromInt64(std::int64_t(v));
    }
    tally.Check([&] { return std::to_string(v); }, s, 0, x, 0);
  }
}

TEST(SoftVersusX87, RoundToInteger) {
  Rng r(11);
  Tally tally(kInvalidDenormalInexact);
  const long n = SampleCount(kSamples);
  for (long i = 0; i < n; ++i) {
    // Mostly values with a fraction: exponents from 2^-2 to 2^64.
    Extended a;
    if (r.Below(4) == 0) {
      a = Any(r);
    } else {
      const auto exponent = std::uint16_t(kBias + r.Between(-3, 64));
      a = WithSign(r, exponent, Significand(r));
    }
    unsigned fs = 0, fx = 0;
    const Extended s = qv::soft::RoundToInteger(a, fs);
    const Extended x = qv::oracle::RoundToInteger(a, fx);
    tally.Check([&] { return Hex(a); }, s, fs, x, fx);
  }
}

TEST(SoftVersusX87, Scale) {
  Rng r(12);
  Tally tally(kAllButZeroDivide);
  const long n = SampleCount(kSamples);
  for (long i = 0; i < n; ++i) {
    const Extended a = Any(r);
    int k;
    switch (r.Below(4)) {
      case 0:
        k = r.Between(-70, 70);
        break;
      case 1:  // just enough to reach the top or the bottom of the range
        k = (r.Below(2) ? 0x7ffe : 0) - a.BiasedExponent() + r.Between(-70, 3);
        break;
      case 2:
        k = r.Between(-70000, 70000);
        break;
      default:
        k = r.Between(-32768, 32768);
        break;
    }
    unsigned fs = 0, fx = 0;
    const Extended s = qv::soft::Scale(a, k, fs);
    const Extended x = qv::oracle::Scale(a, k, fx);
    tally.Check([&] { return Hex(a) + " scale " + std::to_string(k); }, s, fs, x, fx);
  }
}

// The order of the values as the host's long double sees it (NaNs left out: the program never
// compares one).
int HostOrder(Extended a, Extended b) {
  long double x, y;
  const auto ta = qv::oracle::Pack(a), tb = qv::oracle::Pack(b);
  std::memcpy(&x, ta.bytes, 10);
  std::memcpy(&y, tb.bytes, 10);
  return x < y ? -1 : (x > y ? 1 : 0);
}

bool Ordered(Extended a) {
  const int e = a.BiasedExponent();
  if (e == 0) return true;
  if ((a.significand & kLead) == 0) return false;
  return e != 0x7fff || (a.significand << 1) == 0;
}

TEST(SoftVersusX87, Compare) {
  Rng r(13);
  Tally tally;
  const long n = SampleCount(kSamples);
  // Cases left out do not count: run until n were compared.
  while (tally.cases() < n) {
    const Extended a = Any(r);
    Extended b;
    switch (r.Below(4)) {
      case 0:
        b = a;
        break;
      case 1:
        b = a.Negated();
        break;
      case 2:
        b = Partner(r, a, Pairing::kSum);
        break;
      default:
        b = Any(r);
        break;
    }
    if (!Ordered(a) || !Ordered(b)) continue;
    const Extended s = qv::soft::FromInt64(qv::soft::Compare(a, b));
    const Extended x = qv::soft::FromInt64(HostOrder(a, b));
    tally.Check([&] { return Hex(a) + " <=> " + Hex(b); }, s, 0, x, 0);
  }
}

}  // namespace

#endif  // QV_TEST_HAVE_X87
