#pragma once
// The printed form of numbers.

#include <array>
#include <cstddef>
#include <string>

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
// The same digits step by step through the Extended backend: what ToDigitString must equal bit
// for bit (the tests and the benchmarks compare them).
DigitString ToDigitStringThroughBackend(double v);
}  // namespace detail

}  // namespace qv
