// The scaling and the reading run on the significands in integer arithmetic wherever every
// step stays among normal numbers (almost always), rounding each product exactly as the
// Extended multiplication does; anything else goes through the backend step by step.
#include "console/numbers/decimal.h"

#include <algorithm>
#include <bit>

#include "console/numbers/power_of_ten_table.h"

namespace qv {

namespace {

__extension__ typedef unsigned __int128 Uint128;

// (2 - 2^-53) * 2^1023: the halfway point to the first value a Double cannot hold.
constexpr Extended kDoubleOverflow = Extended::FromBits(0x3fff + 1023, 0xFFFFFFFFFFFFFC00ull);

// The three table entries x is multiplied by, in order (an entry is null where j is 0).
struct Factors {
  const Extended* entry[3];
};

Factors FactorsOf(int k) {
  const auto& table = power_table::kGroups[k < 0 ? 1 : 0];
  const unsigned m = static_cast<unsigned>(k < 0 ? -k : k);
  Factors f{};
  for (int group = 0; group < 3; ++group) {
    const unsigned j = (m >> (3 * group)) & 7;
    f.entry[group] = j != 0 ? &table[group][j - 1] : nullptr;
  }
  return f;
}

// A normal x in the normal range of a Double, rounded to 53 bits (nearest, ties to even).
double RoundToDouble(Extended x) {
  const int e = x.BiasedExponent() - Extended::kBias;
  std::uint64_t sig = x.significand >> 11;
  const std::uint64_t rest = x.significand & 0x7ff;
  std::uint64_t biased = static_cast<std::uint64_t>(e + 1023);
  // Without branches on the bits, as in MultiplyNormal; a carry into bit 53 moves into the
  // exponent field by itself.
  sig +=
      static_cast<std::uint64_t>(rest > 0x400) | (static_cast<std::uint64_t>(rest == 0x400) & sig);
  const std::uint64_t sign = x.Negative() ? 1ull << 63 : 0;
  return std::bit_cast<double>(sign | (((biased - 1) << 52) + sig));
}

}  // namespace

namespace detail {

Extended ScaleByPowerOfTenThroughBackend(Extended x, int k) {
  if (k == 0) return x;
  // Underflow is masked and |k| <= 346 keeps every product inside the Extended range, so the
  // flags are not looked at.
  unsigned flags = 0;
  for (const Extended* entry : FactorsOf(k).entry) {
    if (entry != nullptr) x = fp::Mul(x, *entry, flags);
  }
  return x;
}

DecimalResult DecimalToDoubleThroughBackend(std::uint64_t n, int k) {
  DecimalResult result;
  if (n == 0) return result;
  k = std::clamp(k, -346, 314);
  Extended x = ScaleByPowerOfTenThroughBackend(fp::FromUint64(n), k);
  if (fp::Compare(x, kDoubleOverflow) >= 0) {
    result.overflow = true;
    return result;
  }
  unsigned flags = 0;  // only underflow can be raised, and it is silent
  result.value = fp::ToDouble(x, flags);
  return result;
}

}  // namespace detail

Extended ScaleByPowerOfTen(Extended x, int k) {
  if (k == 0) return x;
  Extended y = x;
  if (!detail::IsNormal(x) || !detail::ScaleNormal(y, k)) {
    return detail::ScaleByPowerOfTenThroughBackend(x, k);
  }
  return y;
}

DecimalResult DecimalToDouble(std::uint64_t n, int k) {
  DecimalResult result;
  if (n == 0) return result;
  k = std::clamp(k, -346, 314);
  // N is exact in 64 bits: shifted up to its leading bit.
  const int lead = std::countl_zero(n);
  Extended x =
      Extended::FromBits(static_cast<std::uint16_t>(Extended::kBias + 63 - lead), n << lead);
  if (k != 0 && !detail::ScaleNormal(x, k)) x = detail::ScaleByPowerOfTenThroughBackend(x, k);
  if (detail::AtLeast(x, kDoubleOverflow)) {
    result.overflow = true;
    return result;
  }
  // Inside the normal range of a Double the rounding is one integer step; below it the result
  // is a denormal or zero, rounded by the backend.
  if (x.BiasedExponent() - Extended::kBias >= -1022) {
    result.value = RoundToDouble(x);
  } else {
    unsigned flags = 0;
    result.value = fp::ToDouble(x, flags);
  }
  return result;
}

}  // namespace qv
