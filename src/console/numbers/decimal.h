#pragma once
// Decimal to binary: the power-of-ten table, scaling by it, and typed digits to a Double.

#include <cstdint>

#include "console/numbers/extended.h"
#include "console/numbers/power_of_ten_table.h"

namespace qv {

// x * 10^k for -346 <= k <= 346 by at most three table multiplications (groups 0, 1, 2 in this
// order), each rounded to the 64-bit significand. Never raises: underflow is masked and the
// range of k keeps the result inside the Extended range.
Extended ScaleByPowerOfTen(Extended x, int k);

struct DecimalResult {
  double value = 0;
  bool overflow = false;  // at least (2 - 2^-53) * 2^1023: the reader answers "Overflow"
};

// N * 10^k as a Double, for N the first 18 significant digits as a whole number (N >= 0; the
// caller applies the sign).
DecimalResult DecimalToDouble(std::uint64_t n, int k);

namespace detail {

// The same conversions step by step through the Extended backend: what the integer shortcuts
// above must equal bit for bit (the tests and the benchmarks compare them).
Extended ScaleByPowerOfTenThroughBackend(Extended x, int k);
DecimalResult DecimalToDoubleThroughBackend(std::uint64_t n, int k);

// a * b rounded to the 64-bit significand, to nearest with ties to even, for normal a and b
// (any signs) whose product is normal too: what every backend's multiplication gives there.
// False, leaving `product` alone, when the product would leave the normal range.
// Inline, so that the product stays in registers through a chain of them.
inline bool MultiplyNormal(Extended a, Extended b, Extended& product) {
  __extension__ typedef unsigned __int128 Uint128;
  const Uint128 p = static_cast<Uint128>(a.significand) * b.significand;
  const bool carry = (p >> 127) != 0;
  std::uint64_t sig = static_cast<std::uint64_t>(p >> (carry ? 64 : 63));
  const std::uint64_t rest =
      carry ? static_cast<std::uint64_t>(p) : static_cast<std::uint64_t>(p) << 1;
  int exponent = a.BiasedExponent() + b.BiasedExponent() - Extended::kBias + (carry ? 1 : 0);
  if (rest > 1ull << 63 || (rest == 1ull << 63 && (sig & 1) != 0)) {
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
  const auto& table = power_table::kGroups[k < 0 ? 1 : 0];
  const unsigned m = static_cast<unsigned>(k < 0 ? -k : k);
  Extended y = x;
  for (int group = 0; group < 3; ++group) {
    const unsigned j = (m >> (3 * group)) & 7;
    if (j != 0 && !MultiplyNormal(y, table[group][j - 1], y)) return false;
  }
  x = y;
  return true;
}

// Whether a is a normal number: exponent neither 0 nor all ones, leading bit set.
constexpr bool IsNormal(Extended a) {
  return static_cast<unsigned>(a.BiasedExponent() - 1) < 0x7ffeu && (a.significand >> 63) != 0;
}

// a >= b for normal non-negative a and b: their bits order them as their values do.
constexpr bool AtLeast(Extended a, Extended b) {
  return a.BiasedExponent() != b.BiasedExponent() ? a.BiasedExponent() > b.BiasedExponent()
                                                  : a.significand >= b.significand;
}

}  // namespace detail

}  // namespace qv
