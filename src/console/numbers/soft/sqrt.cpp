// Square root.
#include "console/numbers/soft/internal.h"

namespace qv::soft {

using namespace internal;

namespace {
// floor(sqrt(n)) for 2^126 <= n < 2^128: a 64-bit result with its top bit set.
std::uint64_t IntegerSquareRoot(Uint128 n) {
  // Newton's iteration from above converges monotonically to the floor.
  const auto top = std::uint64_t(n >> 64);  // >= 2^62
  // An estimate from the top 64 bits, itself from a 32-bit Newton run.
  std::uint64_t s = std::uint64_t(1) << 32;  // sqrt(top) < 2^32
  for (;;) {
    const std::uint64_t t = (s + top / s) >> 1;
    if (t >= s) break;
    s = t;
  }
  // sqrt(n) < (s + 1) * 2^32: start there, never below the root.
  Uint128 x = Uint128(s + 1) << 32;
  if (x > ~std::uint64_t(0)) x = ~std::uint64_t(0);
  for (;;) {
    const Uint128 y = (x + n / x) >> 1;
    if (y >= x) break;
    x = y;
  }
  return std::uint64_t(x);
}
}  // namespace

Extended Sqrt(Extended a, unsigned& flags) {
  const Kind k = ClassifyOperand(a);
  Extended result;
  if (OneOperandSpecials(a, k, result, flags)) return result;
  if (k == Kind::kZero) return a;  // sqrt(-0) is -0
  if (k == Kind::kInfinity && !a.Negative()) return a;
  // Below zero is invalid before the operand's denormal form is noticed.
  if (a.Negative()) {
    flags |= kFpInvalid;
    return kDefaultNaN;
  }
  if (k == Kind::kDenormal) flags |= kFpDenormal;
  const Unpacked u = Unpack(a);
  // value = sig * 2^(exp - 63); make the remaining power of two even.
  const bool odd = (u.exp & 1) != 0;
  const Uint128 n = Uint128(u.sig) << (odd ? 64 : 63);
  const std::int64_t halfExp = odd ? (std::int64_t(u.exp) - 1) / 2 : std::int64_t(u.exp) / 2;
  const std::uint64_t root = IntegerSquareRoot(n);
  const Uint128 remainder = n - Uint128(root) * root;
  // The exact root lies above root + 1/2 exactly when remainder > root (never on it).
  Uint128 m = Uint128(root) << 64;
  if (remainder != 0) m |= remainder > root ? (Uint128(1) << 63) | 1 : 1;
  return RoundPackExtended(false, halfExp, m, flags);
}

}  // namespace qv::soft
