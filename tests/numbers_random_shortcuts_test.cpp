// The integer shortcuts of printing and reading against the same steps through the Extended
// backend, bit for bit, on ten million random cases each: uniformly random bits, and values
// like the ones people type (short decimals, their products and quotients). QV_SOFT_SAMPLES
// sets another count.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "console/numbers/decimal.h"
#include "console/numbers/number_format.h"
#include "numbers_soft_operands.h"
#include "numbers_soft_tally.h"

namespace qv {
namespace {

using operands::Rng;
using operands::SampleCount;

constexpr long kSamples = 10'000'000;

// A short decimal as typed: 1 to 7 significant digits, the point anywhere near them.
struct Typed {
  std::uint64_t n;  // padded to 18 digits, as the reader passes it
  int k;
};

Typed ShortDecimal(Rng& r) {
  const int digits = r.Between(1, 7);
  std::uint64_t n = 1 + r() % 9;
  for (int i = 1; i < digits; ++i) n = n * 10 + r() % 10;
  int k = r.Between(-9, 6) - digits;  // value n * 10^k, 10^-16 to 10^6 in size
  for (int i = digits; i < 18; ++i) {
    n *= 10;
    --k;
  }
  return {n, k};
}

double TypedValue(Rng& r) {
  const Typed t = ShortDecimal(r);
  return DecimalToDouble(t.n, t.k).value;
}

// A value a calculation prints: a typed value, or the product or quotient of two, stored.
double CalculatedValue(Rng& r) {
  const double a = TypedValue(r);
  switch (r.Below(4)) {
    case 0:
      return a;
    case 1:
      return StoreDouble(Widen(a) * Widen(TypedValue(r)));
    case 2:
      return StoreDouble(Widen(a) / Widen(TypedValue(r)));
    default:  // what a Single field holds
      return static_cast<double>(StoreSingle(Widen(a) * Widen(TypedValue(r))));
  }
}

double AnyFiniteDouble(Rng& r) {
  std::uint64_t bits;
  do {
    bits = r();
  } while (((bits >> 52) & 0x7ff) == 0x7ff);
  return std::bit_cast<double>(bits);
}

std::string Spelled(const DigitString& ds) {
  return std::string(ds.digits.data(), static_cast<std::size_t>(ds.count)) + " e" +
         std::to_string(ds.exponent);
}

TEST(PrintingShortcut, SameDigitsAsThroughTheBackend) {
  Rng r(31);
  const long n = SampleCount(kSamples);
  long mismatches = 0;
  std::string first;
  for (long i = 0; i < n; ++i) {
    const double v = (i & 1) != 0 ? AnyFiniteDouble(r) : CalculatedValue(r);
    const DigitString fast = ToDigitString(v);
    const DigitString steps = detail::ToDigitStringThroughBackend(v);
    if (fast.count != steps.count || fast.exponent != steps.exponent ||
        std::memcmp(fast.digits.data(), steps.digits.data(), 16) != 0) {
      if (mismatches++ == 0)
        first = std::to_string(v) + ": " + Spelled(fast) + " / " + Spelled(steps);
    }
  }
  EXPECT_EQ(0, mismatches) << "of " << n << "; first " << first;
}

TEST(ReadingShortcut, SameDoubleAsThroughTheBackend) {
  Rng r(32);
  const long n = SampleCount(kSamples);
  long mismatches = 0;
  long overflows = 0;
  long denormals = 0;
  std::string first;
  for (long i = 0; i < n; ++i) {
    Typed t;
    if ((i & 1) != 0) {
      // Any 1 to 18 digits, any exponent the reader can pass (beyond both ends of the range).
      const int digits = r.Between(1, 18);
      std::uint64_t v = 1 + r() % 9;
      for (int d = 1; d < digits; ++d) v = v * 10 + r() % 10;
      for (int d = digits; d < 18; ++d) v *= 10;
      t = {v, r.Between(-380, 330)};
    } else {
      t = ShortDecimal(r);
      if (r.Below(2) == 0) t.k += r.Between(-30, 30);
    }
    const DecimalResult fast = DecimalToDouble(t.n, t.k);
    const DecimalResult steps = detail::DecimalToDoubleThroughBackend(t.n, t.k);
    overflows += steps.overflow;
    denormals += !steps.overflow && steps.value != 0 && std::fabs(steps.value) < 0x1p-1022;
    if (fast.overflow != steps.overflow ||
        std::bit_cast<std::uint64_t>(fast.value) != std::bit_cast<std::uint64_t>(steps.value)) {
      if (mismatches++ == 0) first = std::to_string(t.n) + "e" + std::to_string(t.k);
    }
  }
  EXPECT_EQ(0, mismatches) << "of " << n << "; first " << first;
  // The mix reaches both ends of the range, where the shortcut hands over to the backend.
  EXPECT_GT(overflows * 1000, n);
  EXPECT_GT(denormals * 1000, n);
}

// m * 10^e as the reader hands it to DecimalToDouble: m padded to 18 digits.
Typed Padded(std::uint64_t m, int e) {
  while (m < 100'000'000'000'000'000ull) {
    m *= 10;
    --e;
  }
  return {m, e};
}

// Whether the C library prints a long double with all its digits. The page's C library prints it
// through a double, which puts the "near a midpoint" decimals below nowhere near a midpoint.
bool PrintsLongDoubleExactly() {
  char text[48];
  std::snprintf(text, sizeof text, "%.20Le", 1.0L + std::ldexp(1.0L, -60));
  return std::string_view(text).substr(0, 22) == "1.00000000000000000087";
}

// A midpoint (2s + 1) * 2^(t - 1) between two Doubles from 2^-30 to 2^80, written as its nearest
// decimal of `digits` digits (printed through long double, which holds the midpoint exactly).
Typed NearMidpoint(Rng& r, int digits) {
  const std::uint64_t odd = (r() >> 10) | (1ull << 53) | 1;  // 54 bits
  const long double midpoint = std::ldexp(static_cast<long double>(odd), r.Between(-30, 80) - 54);
  char text[48];
  std::snprintf(text, sizeof text, "%.*Le", digits - 1, midpoint);
  std::uint64_t m = 0;
  const char* p = text;
  for (; *p != 'e'; ++p) {
    if (*p != '.') m = m * 10 + static_cast<std::uint64_t>(*p - '0');
  }
  return {m, std::atoi(p + 1) - (digits - 1)};
}

// m * 10^e exactly a midpoint: m * 5^e * 2^(e + j) with an odd part of 54 bits.
Typed ExactMidpoint(Rng& r) {
  const int e = r.Between(0, 10);
  std::uint64_t five = 1;
  for (int j = 0; j < e; ++j) five *= 5;
  for (;;) {
    const std::uint64_t q = ((r() >> 10) | (1ull << 53)) / five | 1;
    const std::uint64_t w = q * five;
    if ((w >> 53) == 1) return {q << r.Below(4), e};
  }
}

// The one-product reading against the table chain through the backend, on four kinds of
// input: short typed decimals, any 1 to 18 digits, decimals within 10^-18 or so of a midpoint
// between two Doubles (where the product must hand over), and midpoints written exactly.
TEST(ShortReading, SameDoubleAsThroughTheBackendOrHandsOver) {
  Rng r(34);
  const long n = SampleCount(kSamples);
  struct Kind {
    const char* name;
    long decided = 0, handedOver = 0, mismatches = 0;
    std::string first;
  };
  Kind kinds[4] = {{"typed", 0, 0, 0, {}},
                   {"any digits", 0, 0, 0, {}},
                   {"near a midpoint", 0, 0, 0, {}},
                   {"a midpoint", 0, 0, 0, {}}};
  for (long i = 0; i < n; ++i) {
    const unsigned kind = static_cast<unsigned>(i & 3);
    Typed t;  // not padded here: m * 10^e
    switch (kind) {
      case 0: {
        const int digits = r.Between(1, 9);
        std::uint64_t m = 1 + r() % 9;
        for (int d = 1; d < digits; ++d) m = m * 10 + r() % 10;
        t = {m, r.Between(-9, 3)};
        break;
      }
      case 1: {
        const int digits = r.Between(1, 18);
        std::uint64_t m = 1 + r() % 9;
        for (int d = 1; d < digits; ++d) m = m * 10 + r() % 10;
        t = {m, r.Between(-27, 27)};
        break;
      }
      case 2:
        t = NearMidpoint(r, r.Between(16, 18));
        break;
      default:
        t = ExactMidpoint(r);
        break;
    }
    if (t.k < -27 || t.k > 27) continue;
    Kind& k = kinds[kind];
    const std::optional<double> fast = ShortDecimalToDouble(t.n, t.k);
    if (!fast) {
      ++k.handedOver;
      continue;
    }
    ++k.decided;
    const Typed padded = Padded(t.n, t.k);
    const DecimalResult steps = detail::DecimalToDoubleThroughBackend(padded.n, padded.k);
    if (std::bit_cast<std::uint64_t>(*fast) != std::bit_cast<std::uint64_t>(steps.value) &&
        k.mismatches++ == 0) {
      k.first = std::to_string(t.n) + "e" + std::to_string(t.k);
    }
  }
  for (const Kind& k : kinds) {
    EXPECT_EQ(0, k.mismatches) << k.name << ": of " << k.decided << "; first " << k.first;
  }
  // What people type is nearly always decided by the product; near a midpoint it often is not.
  EXPECT_LT(kinds[0].handedOver * 50, kinds[0].decided);
  if (PrintsLongDoubleExactly()) {
    EXPECT_GT(kinds[2].handedOver * 10, kinds[2].decided);
  }
  EXPECT_GT(kinds[2].decided, n / 8);
  EXPECT_EQ(0, kinds[3].decided);
  EXPECT_GT(kinds[3].handedOver, n / 5);
}

TEST(ScalingShortcut, SameAsThroughTheBackendForEveryExponent) {
  Rng r(33);
  const long n = SampleCount(kSamples) / 10;
  long mismatches = 0;
  std::string first;
  for (long i = 0; i < n; ++i) {
    // Normal numbers of every size, and the zeros and denormals the shortcut leaves alone.
    const Extended x = r.Below(16) == 0
                           ? operands::Any(r)
                           : Extended::FromBits(static_cast<std::uint16_t>(r.Between(1, 0x7ffe) |
                                                                           (r.Below(2) << 15)),
                                                r() | (1ull << 63));
    const int k = r.Between(-346, 346);
    const Extended fast = ScaleByPowerOfTen(x, k);
    const Extended steps = detail::ScaleByPowerOfTenThroughBackend(x, k);
    if (!SameBits(fast, steps) && mismatches++ == 0) {
      first = tally::Hex(x) + " k " + std::to_string(k);
    }
  }
  EXPECT_EQ(0, mismatches) << "of " << n << "; first " << first;
}

}  // namespace
}  // namespace qv
