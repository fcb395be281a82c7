#pragma once
// Decimal to binary: the power-of-ten table, scaling by it, and typed digits to a Double.

#include <cstdint>

#include "console/numbers/extended.h"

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
bool MultiplyNormal(Extended a, Extended b, Extended& product);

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
