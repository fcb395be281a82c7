// Printed numbers: the digits come from one scaling by a power of ten and exact fixed-point
// digit generation, never from repeated division or the C library's formatting. The scaling
// runs on the significands in integer arithmetic, each product rounded as the Extended
// multiplication rounds it.
#include "console/numbers/number_format.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "console/numbers/decimal.h"
#include "console/numbers/extended.h"
#include "console/numbers/int128.h"
#include "console/numbers/integer_shortcuts.h"
#include "console/numbers/power_of_ten_table.h"

namespace qv {

namespace {

constexpr std::uint64_t kTenTo16 = 10000000000000000ull;

// Just under half a unit of the 16th digit, in units of 2^-64 of y (y < 1, the digits 0.d1d2...):
// 922 = floor(2^64 / (2 * 10^16)), and 922 * 2^-64 = 4.998e-17. Added before the digits are cut,
// it rounds the 16th digit half up, except at an exact tie and within 1.8e-20 above one.
constexpr std::uint64_t kJustUnderHalfDigit = ~0ull / (2 * kTenTo16);
static_assert(kJustUnderHalfDigit == 922);

// 1 - 922 * 2^-64: from here on the 16 digits would carry into a 17th, so y is taken one power
// of ten lower instead.
constexpr Extended kCarryLimit = Extended::FromBits(Extended::kBias - 1, 0 - kJustUnderHalfDigit);
static_assert(kCarryLimit.significand == 0xFFFFFFFFFFFFFC66ull);

// The Extended nearest 0.1.
constexpr Extended kTenth = power_table::kGroups[1][0][0];

// y as a fixed-point number: scaled, y lies in [0.1, 1) but for the rounding of the table, far
// above 2^-8, so 72 fraction bits hold every bit of its 64-bit significand; times 10^16 (below
// 2^54) it stays inside 128 bits.
constexpr int kFractionBits = 72;
static_assert(kFractionBits + 54 <= 128 && kTenTo16 < (1ull << 54));

// A Double's fields: 52 fraction bits below 11 exponent bits biased by 1023; its denormals are
// fraction * 2^-1074.
constexpr int kDoubleFractionBits = 52;
constexpr unsigned kDoubleExponentMask = 0x7ff;
constexpr int kDoubleBias = 1023;
constexpr int kDoubleDenormalExponent = 1 - kDoubleBias - kDoubleFractionBits;
static_assert(kDoubleDenormalExponent == -1074);

// "00" to "99".
constexpr char kTwoDigits[201] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// n / 100 for n < 10^4 as a fixed-point number with 32 fraction bits, by the reciprocal of 100
// rounded up: its whole part is the first pair of digits, its fraction times 100 the second.
constexpr int kPairPoint = 32;
constexpr std::uint64_t kHundredth = ((1ull << kPairPoint) + 99) / 100;
constexpr std::uint64_t kPairFraction = (1ull << kPairPoint) - 1;
constexpr std::uint32_t FirstPair(std::uint64_t t) {
  return static_cast<std::uint32_t>(t >> kPairPoint);
}
constexpr std::uint32_t SecondPair(std::uint64_t t) {
  return static_cast<std::uint32_t>(((t & kPairFraction) * 100) >> kPairPoint);
}
// The rounding up is exact for every n below 10^4: each is tried here.
constexpr bool PairsExactBelow(std::uint32_t limit) {
  for (std::uint32_t n = 0; n < limit; ++n) {
    const std::uint64_t t = n * kHundredth;
    if (FirstPair(t) != n / 100 || SecondPair(t) != n % 100) return false;
  }
  return true;
}
static_assert(PairsExactBelow(10000));

// Four decimal digits of n < 10^4 at out, two at a time.
inline void FourDigits(std::uint32_t n, char* out) {
  const std::uint64_t t = n * kHundredth;
  std::memcpy(out, &kTwoDigits[2 * FirstPair(t)], 2);
  std::memcpy(out + 2, &kTwoDigits[2 * SecondPair(t)], 2);
}

// Sixteen digits of n < 10^16, as four groups of four that do not wait for each other: a chain
// of eight pairs was a quarter of the whole conversion.
void SixteenDigits(std::uint64_t n, char* out) {
  const auto high = static_cast<std::uint32_t>(n / 100000000);
  const auto low = static_cast<std::uint32_t>(n % 100000000);
  FourDigits(high / 10000, out);
  FourDigits(high % 10000, out + 4);
  FourDigits(low / 10000, out + 8);
  FourDigits(low % 10000, out + 12);
}

// The same one digit at a time, as the steps through the backend write them.
void SixteenDigitsByDivision(std::uint64_t n, char* out) {
  for (int i = 15; i >= 0; --i) {
    out[i] = static_cast<char>('0' + n % 10);
    n /= 10;
  }
}

int Estimate(Extended a) {
  return detail::DecimalExponentEstimate(a.BiasedExponent(), static_cast<int>(a.significand >> 56));
}

// The 16 digits of y (scaled below 1, the carry already taken) and k, without trailing zeros.
template <void (*write)(std::uint64_t, char*)>
DigitString Digits(Extended y, int k) {
  DigitString out;
  // y as a fixed-point number with 72 fraction bits (y < 1, so the shift is at least 64).
  const int shift = 63 - (y.BiasedExponent() - Extended::kBias);
  Uint128 fixed = y.significand;
  if (shift <= kFractionBits) {
    fixed <<= kFractionBits - shift;
  } else {
    fixed >>= shift - kFractionBits;  // not reached for a correct estimate
  }
  fixed += Uint128{kJustUnderHalfDigit} << (kFractionBits - 64);
  const auto whole = static_cast<std::uint64_t>((fixed * kTenTo16) >> kFractionBits);

  // Sixteen digits, then drop the trailing zeros.
  write(whole, out.digits.data());
  int count = 16;
  while (count > 1 && out.digits[static_cast<std::size_t>(count - 1)] == '0') --count;
  out.count = count;
  out.exponent = k;
  return out;
}

DigitString Zero() {
  DigitString out;
  out.digits[0] = '0';
  out.count = 1;
  out.exponent = 0;
  return out;
}

// |v| widened exactly (v finite and not zero): a denormal Double is a normal Extended.
Extended WidenMagnitude(double v) {
  const auto bits = std::bit_cast<std::uint64_t>(v);
  const auto exponent = static_cast<int>((bits >> kDoubleFractionBits) & kDoubleExponentMask);
  const std::uint64_t fraction = bits & ((1ull << kDoubleFractionBits) - 1);
  if (exponent != 0) {
    return Extended::FromBits(static_cast<std::uint16_t>(exponent - kDoubleBias + Extended::kBias),
                              ((1ull << kDoubleFractionBits) | fraction)
                                  << (63 - kDoubleFractionBits));
  }
  const int lead = std::countl_zero(fraction);
  return Extended::FromBits(
      static_cast<std::uint16_t>(Extended::kBias + 63 - lead + kDoubleDenormalExponent),
      fraction << lead);
}

}  // namespace

namespace detail {

DigitString ToDigitStringThroughBackend(double v) {
  if (v == 0) return Zero();
  unsigned flags = 0;
  const Extended a = fp::FromDouble(std::fabs(v), flags);
  int k = Estimate(a);
  Extended y = ScaleByPowerOfTenThroughBackend(a, -k);
  if (fp::Compare(y, kCarryLimit) >= 0) {
    ++k;
    y = fp::Mul(y, kTenth, flags);
  }
  return Digits<SixteenDigitsByDivision>(y, k);
}

}  // namespace detail

DigitString ToDigitString(double v) {
  if (v == 0) return Zero();
  if (!std::isfinite(v)) return detail::ToDigitStringThroughBackend(v);
  // Every step on the significands: the scaled value stays near 1, far inside the range.
  const Extended a = WidenMagnitude(v);
  int k = Estimate(a);
  Extended y = a;
  if (k != 0 && !detail::ScaleNormal(y, -k)) y = ScaleByPowerOfTen(a, -k);
  if (detail::AtLeast(y, kCarryLimit)) {
    ++k;
    if (!detail::MultiplyNormal(y, kTenth, y)) return detail::ToDigitStringThroughBackend(v);
  }
  return Digits<SixteenDigits>(y, k);
}

std::size_t NumberFormat(double value, NumberForm form, char* out) {
  std::size_t len = 0;
  auto put = [&](char c) { out[len++] = c; };
  put(value < 0 ? '-' : ' ');
  if (!std::isfinite(value)) {
    // The enabled exceptions keep these out of the program's variables.
    for (const char* s = std::isnan(value) ? "NAN" : "INF"; *s; ++s) put(*s);
    return len;
  }

  const int maxDigits = form == NumberForm::SingleForm ? 7 : 16;
  DigitString ds = ToDigitString(value);
  char* const digits = ds.digits.data();  // rounded to the form's digits in place
  int n = ds.count;
  int q = value == 0 ? 0 : ds.exponent - n;

  if (n > maxDigits) {
    const bool roundUp = digits[maxDigits] >= '5';
    q += n - maxDigits;
    n = maxDigits;
    if (roundUp) {
      int pos = n - 1;
      while (pos >= 0 && digits[pos] == '9') {
        --pos;
        ++q;
        --n;
      }
      if (pos < 0) {
        digits[0] = '1';
        n = 1;
      } else {
        ++digits[pos];
      }
    }
    while (n > 1 && digits[n - 1] == '0') {
      --n;
      ++q;
    }
  }

  const int p = q + n;
  // Runs of digits and zeros are copied whole.
  const auto copy = [&](const char* from, int count) {
    std::memcpy(out + len, from, static_cast<std::size_t>(count));
    len += static_cast<std::size_t>(count);
  };
  const auto zeros = [&](int count) {
    std::memset(out + len, '0', static_cast<std::size_t>(count));
    len += static_cast<std::size_t>(count);
  };
  if (q >= -maxDigits && p <= maxDigits) {
    if (p <= 0) {
      put('.');
      zeros(-p);
      copy(digits, n);
    } else if (p < n) {
      copy(digits, p);
      put('.');
      copy(digits + p, n - p);
    } else {
      copy(digits, n);
      zeros(p - n);
    }
    return len;
  }

  put(digits[0]);
  if (n > 1) {
    put('.');
    copy(digits + 1, n - 1);
  }
  put(form == NumberForm::SingleForm ? 'E' : 'D');
  int exponent = p - 1;
  put(exponent < 0 ? '-' : '+');
  if (exponent < 0) exponent = -exponent;
  if (exponent >= 100) put(static_cast<char>('0' + exponent / 100));
  copy(&kTwoDigits[2 * (exponent % 100)], 2);
  return len;
}

std::string NumberFormat(double value, NumberForm form) {
  char buffer[kMaxNumberText];
  return std::string(buffer, NumberFormat(value, form, buffer));
}

}  // namespace qv
