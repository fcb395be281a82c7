#pragma once
// The integer shortcuts of printing and reading: Extended multiplications of normal numbers on
// their significands, rounded exactly as every backend's multiplication rounds them there. Inline,
// so that a product stays in registers through a chain of them; the callers fall back to the
// backend (decimal.h's ...ThroughBackend) wherever a step would leave the normal range.

#include <cstdint>

#include "console/numbers/decimal.h"
#include "console/numbers/extended.h"
#include "console/numbers/int128.h"
#include "console/numbers/round_nearest_even.h"

namespace qv::detail {

// a * b rounded to the 64-bit significand, to nearest with ties to even, for normal a and b
// (any signs) whose product is normal too. False, leaving `product` alone, when the product
// would leave the normal range.
inline bool MultiplyNormal(Extended a, Extended b, Extended& product) {
  const Uint128 p = static_cast<Uint128>(a.significand) * b.significand;
  const bool carry = (p >> 127) != 0;
  std::uint64_t sig = static_cast<std::uint64_t>(p >> (carry ? 64 : 63));
  const std::uint64_t dropped =
      carry ? static_cast<std::uint64_t>(p) : static_cast<std::uint64_t>(p) << 1;
  int exponent = a.BiasedExponent() + b.BiasedExponent() - Extended::kBias + (carry ? 1 : 0);
  if (RoundsUpToNearestEven(sig, dropped)) {
    if (++sig == 0) {
      sig = 1ull << 63;
      ++exponent;
    }
  }
  if (exponent < 1 || exponent > 0x7ffe) return false;
  const unsigned sign = (a.signExponent ^ b.signExponent) & 0x8000u;
  product =
      Extended::FromBits(static_cast<std::uint16_t>(sign | static_cast<unsigned>(exponent)), sig);
  return true;
}

// x * 10^k (k != 0) for a normal x by the same three table multiplications as
// ScaleByPowerOfTen, each through MultiplyNormal. False, leaving x alone, when a step would
// leave the normal range.
inline bool ScaleNormal(Extended& x, int k) {
  Extended y = x;
  for (int group = 0; group < 3; ++group) {
    const Extended* factor = PowerOfTenFactor(k, group);
    if (factor != nullptr && !MultiplyNormal(y, *factor, y)) return false;
  }
  x = y;
  return true;
}

// a >= b for normal non-negative a and b: their bits order them as their values do.
constexpr bool AtLeast(Extended a, Extended b) {
  return a.BiasedExponent() != b.BiasedExponent() ? a.BiasedExponent() > b.BiasedExponent()
                                                  : a.significand >= b.significand;
}

}  // namespace qv::detail
