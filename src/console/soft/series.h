#pragma once
// Internal: the series coefficients of the transcendental primitives, made at compile time.

#include <array>

#include "console/soft/wide.h"

namespace qv::soft::internal {

// 1 / n! for n = 0 .. N-1.
template <std::size_t N>
constexpr std::array<Wide, N> InverseFactorials() {
  std::array<Wide, N> c{};
  c[0] = WideFromInteger(false, 1);
  for (std::size_t n = 1; n < N; ++n) c[n] = WideMul(c[n - 1], WideReciprocal(n));
  return c;
}

// Horner evaluation of sum c[k] * x^k, from the highest k down.
template <std::size_t N>
constexpr Wide Horner(const std::array<Wide, N>& c, const Wide& x) {
  Wide sum = c[N - 1];
  for (std::size_t k = N - 1; k-- > 0;) sum = WideAdd(WideMul(sum, x), c[k]);
  return sum;
}

}  // namespace qv::soft::internal
