// The scaling and the reading run on the significands in integer arithmetic wherever every
// step stays among normal numbers (almost always), rounding each product exactly as the
// Extended multiplication does; anything else goes through the backend step by step.
#include "console/numbers/decimal.h"

#include <algorithm>
#include <array>
#include <bit>

#include "console/numbers/integer_shortcuts.h"
#include "console/numbers/round_nearest_even.h"

namespace qv {

namespace {

// (2 - 2^-53) * 2^1023: the halfway point to the first value a Double cannot hold.
constexpr Extended kDoubleOverflow = Extended::FromBits(0x3fff + 1023, 0xFFFFFFFFFFFFFC00ull);

// A normal x in the normal range of a Double, rounded to 53 bits (nearest, ties to even).
double RoundToDouble(Extended x) {
  const int e = x.BiasedExponent() - Extended::kBias;
  std::uint64_t sig = x.significand >> 11;
  std::uint64_t biased = static_cast<std::uint64_t>(e + 1023);
  // Added, not branched on (the rounding is as good as random); a carry into bit 53 moves into
  // the exponent field by itself.
  sig += static_cast<std::uint64_t>(RoundsUpToNearestEven(sig, x.significand << 53));
  const std::uint64_t sign = x.Negative() ? 1ull << 63 : 0;
  return std::bit_cast<double>(sign | (((biased - 1) << 52) + sig));
}

// 10^e = significand * 2^(exponent - 63), the significand rounded to nearest (exact for e >= 0).
struct PowerOfTen64 {
  std::uint64_t significand;
  int exponent;
};

constexpr int kShortExponentLimit = 27;  // 5^27 < 2^63: every table entry comes from 64 bits

constexpr auto kShortPowers = [] {
  std::array<PowerOfTen64, 2 * kShortExponentLimit + 1> t{};
  std::uint64_t five = 1;
  for (int m = 0; m <= kShortExponentLimit; ++m, five *= 5) {
    const int bits = 64 - std::countl_zero(five);
    const int lead = 64 - bits;
    t[static_cast<std::size_t>(kShortExponentLimit + m)] = {five << lead, m + 63 - lead};
    if (m == 0) continue;
    // 2^(63 + bits) / 5^m lies in (2^63, 2^64); 5^m is odd, so no quotient is a tie.
    const Uint128 numerator = static_cast<Uint128>(1) << (63 + bits);
    Uint128 q = numerator / five;
    if (2 * (numerator % five) > five) ++q;
    if ((q >> 64) != 0) throw "a power of ten left 64 bits";
    t[static_cast<std::size_t>(kShortExponentLimit - m)] = {static_cast<std::uint64_t>(q),
                                                            -m - bits};
  }
  return t;
}();

}  // namespace

std::optional<double> ShortDecimalToDouble(std::uint64_t m, int e) {
  if (m == 0 || e < -kShortExponentLimit || e > kShortExponentLimit) return std::nullopt;
  const PowerOfTen64& p = kShortPowers[static_cast<std::size_t>(e + kShortExponentLimit)];
  const int lead = std::countl_zero(m);
  const Uint128 product = static_cast<Uint128>(m << lead) * p.significand;
  // Shifted by the product's own top bit rather than branched on it: that bit is as good as
  // random from one number to the next.
  const int top = static_cast<int>(product >> 127);
  const auto h = static_cast<std::uint64_t>(product >> (63 + top));
  const auto dropped = static_cast<unsigned>(h & 0x7ff);
  constexpr unsigned kMargin = 16;
  if (dropped - (0x400 - kMargin) <= 2 * kMargin) return std::nullopt;
  const std::uint64_t sig = (h >> 11) + (dropped > 0x400 ? 1 : 0);
  // h * 2^(exponent - lead + top) with h in [2^63, 2^64): the value's binary exponent.
  const int binaryExponent = p.exponent - lead + top + 63;
  const auto biased = static_cast<std::uint64_t>(binaryExponent + 1023);
  return std::bit_cast<double>(((biased - 1) << 52) + sig);
}

namespace detail {

Extended ScaleByPowerOfTenThroughBackend(Extended x, int k) {
  if (k == 0) return x;
  // Underflow is masked and |k| <= 346 keeps every product inside the Extended range, so the
  // flags are not looked at.
  unsigned flags = 0;
  for (int group = 0; group < 3; ++group) {
    if (const Extended* factor = PowerOfTenFactor(k, group)) x = fp::Mul(x, *factor, flags);
  }
  return x;
}

DecimalResult DecimalToDoubleThroughBackend(std::uint64_t n, int k) {
  DecimalResult result;
  if (n == 0) return result;
  k = std::clamp(k, -346, 314);
  Extended x = ScaleByPowerOfTenThroughBackend(fp::FromUint64(n), k);
  if (fp::Compare(x, kDoubleOverflow) >= 0) {
    result.overflow = true;
    return result;
  }
  unsigned flags = 0;  // only underflow can be raised, and it is silent
  result.value = fp::ToDouble(x, flags);
  return result;
}

}  // namespace detail

Extended ScaleByPowerOfTen(Extended x, int k) {
  if (k == 0) return x;
  Extended y = x;
  if (!IsNormal(x) || !detail::ScaleNormal(y, k)) {
    return detail::ScaleByPowerOfTenThroughBackend(x, k);
  }
  return y;
}

DecimalResult DecimalToDouble(std::uint64_t n, int k) {
  DecimalResult result;
  if (n == 0) return result;
  k = std::clamp(k, -346, 314);
  // N is exact in 64 bits: shifted up to its leading bit.
  const int lead = std::countl_zero(n);
  Extended x =
      Extended::FromBits(static_cast<std::uint16_t>(Extended::kBias + 63 - lead), n << lead);
  if (k != 0 && !detail::ScaleNormal(x, k)) x = detail::ScaleByPowerOfTenThroughBackend(x, k);
  if (detail::AtLeast(x, kDoubleOverflow)) {
    result.overflow = true;
    return result;
  }
  // Inside the normal range of a Double the rounding is one integer step; below it the result
  // is a denormal or zero, rounded by the backend.
  if (x.BiasedExponent() - Extended::kBias >= -1022) {
    result.value = RoundToDouble(x);
  } else {
    unsigned flags = 0;
    result.value = fp::ToDouble(x, flags);
  }
  return result;
}

}  // namespace qv
