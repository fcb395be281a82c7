#include "console/numbers/decimal.h"

#include <algorithm>

#include "console/numbers/power_of_ten_table.h"

namespace qv {

Extended ScaleByPowerOfTen(Extended x, int k) {
  if (k == 0) return x;
  const auto& table = power_table::kGroups[k < 0 ? 1 : 0];
  unsigned m = static_cast<unsigned>(k < 0 ? -k : k);
  // Underflow is masked and |k| <= 346 keeps every product inside the Extended range, so the
  // flags are not looked at.
  unsigned flags = 0;
  for (int group = 0; group < 3; ++group) {
    unsigned j = (m >> (3 * group)) & 7;
    if (j != 0) x = fp::Mul(x, table[group][j - 1], flags);
  }
  return x;
}

namespace {
// (2 - 2^-53) * 2^1023: the halfway point to the first value a Double cannot hold.
constexpr Extended kDoubleOverflow = Extended::FromBits(0x3fff + 1023, 0xFFFFFFFFFFFFFC00ull);
}  // namespace

DecimalResult DecimalToDouble(std::uint64_t n, int k) {
  DecimalResult result;
  if (n == 0) return result;
  k = std::clamp(k, -346, 314);
  Extended x = ScaleByPowerOfTen(fp::FromUint64(n), k);
  if (fp::Compare(x, kDoubleOverflow) >= 0) {
    result.overflow = true;
    return result;
  }
  unsigned flags = 0;  // only underflow can be raised, and it is silent
  result.value = fp::ToDouble(x, flags);
  return result;
}

}  // namespace qv
