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

}  // namespace qv
