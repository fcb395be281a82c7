#pragma once
// Internal: the series coefficients of the transcendental primitives, made at compile time.

#include <array>

#include "console/numbers/soft/wide.h"

namespace qv::soft::internal {

// 1 / n! for n = 0 .. N-1.
template <std::size_t N>
constexpr std::array<Wide, N> InverseFactorials() {
  std::array<Wide, N> c{};
  c[0] = WideFromInteger(false, 1);
  for (std::size_t n = 1; n < N; ++n) c[n] = WideMul(c[n - 1], WideReciprocal(n));
  return c;
}

// The first N coefficients of a longer series.
template <std::size_t N, std::size_t M>
constexpr std::array<Wide, N> SeriesPrefix(const std::array<Wide, M>& series) {
  static_assert(N <= M);
  std::array<Wide, N> c{};
  for (std::size_t k = 0; k < N; ++k) c[k] = series[k];
  return c;
}

// The whole number nearest 64 * |value| for |value| < 1: the table step the short series start
// from.
inline unsigned NearestSixtyFourths(const Unpacked& u) {
  if (u.exp < -7) return 0;
  const int shift = 57 - u.exp;  // 64|value| = sig / 2^shift
  return unsigned((Uint128(u.sig) + (Uint128(1) << (shift - 1))) >> shift);
}

// Horner evaluation of sum c[k] * x^k, from the highest k down.
template <std::size_t N>
constexpr Wide Horner(const std::array<Wide, N>& c, const Wide& x) {
  Wide sum = c[N - 1];
  for (std::size_t k = N - 1; k-- > 0;) sum = WideAdd(WideMul(sum, x), c[k]);
  return sum;
}

}  // namespace qv::soft::internal
