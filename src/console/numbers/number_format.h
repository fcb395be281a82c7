#pragma once
// The printed form of numbers.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "console/numbers/extended.h"

namespace qv {

// 0.d1...dn * 10^exponent, 1 to 16 digits without trailing zeros; zero is "0" with exponent 0.
struct DigitString {
  std::array<char, 16> digits{};  // ASCII '0'..'9'
  int count = 0;
  int exponent = 0;
};

// The decimal form printing starts from, for a non-negative or negative Double (the sign is
// ignored; a Single is first widened exactly).
DigitString ToDigitString(double v);

enum class NumberForm { SingleForm, DoubleForm };

inline constexpr std::size_t kMaxNumberText = 32;

// The sign character (blank or "-") followed by the number; no trailing blank. Writes at most
// kMaxNumberText bytes to `out` and returns the length.
std::size_t NumberFormat(double value, NumberForm form, char* out);
std::string NumberFormat(double value, NumberForm form);

namespace detail {

// The decimal exponent k of a = 0.d1d2... * 10^k (10^(k-1) <= a < 10^k), estimated from a's
// biased Extended exponent E and the top 8 bits t of its significand (128 to 255): k or k - 1,
// never more, for every E from kEstimateLowestExponent to kEstimateHighestExponent (a from
// 2^-2135 to 2^2621; every Double lies inside). Worked in units of 2^-16 of a decimal place:
inline constexpr int kEstimatePoint = 16;
// 2^16 log10 2 = 19728.302, the weight of one step of E: 19728 and 77 more every 256 steps.
inline constexpr std::int64_t kLog10Of2 = 19728;
inline constexpr std::int64_t kLog10Of2Per256 = 77;
// 2^16 log10(2) / 128 = 154.1, the weight of one step of t: the chord of log10 over [1, 2),
// which lies below it.
inline constexpr std::int64_t kLog10Of2PerTopStep = 154;
// The bias of E and t's leading 128 taken out, and 2^16 - 17 added (just under one place).
inline constexpr std::int64_t kEstimateOffset = kLog10Of2 * Extended::kBias +
                                                kLog10Of2Per256 * (Extended::kBias >> 8) +
                                                kLog10Of2PerTopStep * 128 - 65519;
static_assert(kEstimateOffset == 323162868);
inline constexpr int kEstimateLowestExponent = 14248;
inline constexpr int kEstimateHighestExponent = 19003;

constexpr int DecimalExponentEstimate(int biased, int top8) {
  const std::int64_t e = biased;
  // A shift of a negative number rounds towards minus infinity, as the estimate needs.
  return static_cast<int>(
      (kLog10Of2 * e + kLog10Of2Per256 * (e >> 8) + kLog10Of2PerTopStep * top8 - kEstimateOffset) >>
      kEstimatePoint);
}

// The same digits step by step through the Extended backend: what ToDigitString must equal bit
// for bit (the tests and the benchmarks compare them).
DigitString ToDigitStringThroughBackend(double v);
}  // namespace detail

}  // namespace qv
