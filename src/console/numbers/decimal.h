#pragma once
// Decimal to binary: the power-of-ten table, scaling by it, and typed digits to a Double.

#include <cstdint>
#include <optional>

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

// The Double DecimalToDouble gives for the value m * 10^e (1 <= m < 10^18 the digits as
// typed, not padded; -27 <= e <= 27), from one product with a 64-bit power of ten. Both that
// product and the table chain lie within a few units of the 64th bit of the exact value, so away
// from the midpoints between two Doubles both round to the Double nearest it. Nothing when the
// product lands within 16 such units of a midpoint, or m or e is out of range: DecimalToDouble
// decides.
std::optional<double> ShortDecimalToDouble(std::uint64_t m, int e);

namespace detail {

// The table entry 10^k is multiplied by in group 0, 1 or 2 (10^(+-j), 10^(+-8j), 10^(+-64j)
// for the octal digits j of |k| from the lowest), or null where that digit is 0.
inline const Extended* PowerOfTenFactor(int k, int group) {
  const unsigned m = static_cast<unsigned>(k < 0 ? -k : k);
  const unsigned j = (m >> (3 * group)) & 7;
  return j != 0 ? &power_table::kGroups[k < 0 ? 1 : 0][group][j - 1] : nullptr;
}

// The same conversions step by step through the Extended backend: what the integer shortcuts
// must equal bit for bit (the tests and the benchmarks compare them).
Extended ScaleByPowerOfTenThroughBackend(Extended x, int k);
DecimalResult DecimalToDoubleThroughBackend(std::uint64_t n, int k);

}  // namespace detail

}  // namespace qv
