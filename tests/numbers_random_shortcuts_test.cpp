// The integer shortcuts of printing and reading against the same steps through the Extended
// backend, bit for bit, on ten million random cases each: uniformly random bits, and values
// like the ones people type (short decimals, their products and quotients). QV_SOFT_SAMPLES
// sets another count.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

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
