// The power-of-ten table: each entry is the Extended nearest its power of ten, checked with exact
// integer arithmetic here rather than trusted from the generator.
#include <gtest/gtest.h>

#include "console/numbers/power_of_ten_table.h"
#include "numbers_big_integer.h"

namespace qv {
namespace {

// How the entry sig * 2^s sits against 10^p: 0 exact, 1 nearest but rounded, -1 not nearest.
int Nearness(Extended entry, int p) {
  const int s = entry.BiasedExponent() - 16383 - 63;
  const Big sig(entry.significand);
  if (p >= 0) {
    // |10^p - sig * 2^s| against 2^(s-1), all times 2^c to stay whole.
    const int c = s < 1 ? 1 - s : 0;
    Big l = Big::PowerOfTen(p).ShiftLeft(c);
    Big r = sig;
    r.ShiftLeft(s + c);
    Big half(1);
    half.ShiftLeft(s - 1 + c);
    const Big d = Distance(l, r);
    if (d.IsZero()) return 0;
    return Compare(d, half) < 0 ? 1 : -1;
  }
  // |10^p - sig * 2^s| < 2^(s-1)  <=>  |2^(1-s) - 2 * sig * 10^-p| < 10^-p   (s < 0 here)
  const Big ten = Big::PowerOfTen(-p);
  Big one(1);
  one.ShiftLeft(1 - s);
  Big r = sig.Times(ten);
  r.ShiftLeft(1);
  const Big d = Distance(one, r);
  if (d.IsZero()) return 0;
  return Compare(d, ten) < 0 ? 1 : -1;
}

TEST(PowerOfTenTable, EveryEntryIsTheNearestExtended) {
  const int groupStep[3] = {1, 8, 64};
  int exact = 0;
  for (int sign = 0; sign < 2; ++sign) {
    for (int g = 0; g < 3; ++g) {
      for (int j = 1; j <= power_table::kGroupSize[g]; ++j) {
        const int p = (sign == 0 ? 1 : -1) * j * groupStep[g];
        const Extended e = power_table::kGroups[sign][g][j - 1];
        SCOPED_TRACE(p);
        ASSERT_NE(0u, e.significand >> 63) << "not normalised";
        const int n = Nearness(e, p);
        EXPECT_GE(n, 0);
        if (n == 0) ++exact;
        // 10^1 to 10^27 are exact in 64 bits; no negative power is.
        EXPECT_EQ(p >= 1 && p <= 27, n == 0);
      }
    }
  }
  // 10^1..10^7, 10^8, 10^16, 10^24.
  EXPECT_EQ(10, exact);
}

TEST(PowerOfTenTable, ANeighbourOfAnEntryIsNotTheNearest) {
  // The check above must be able to fail: one unit off is never the nearest.
  for (int p : {1, 32, 320, -1, -8, -320}) {
    const int sign = p < 0 ? 1 : 0;
    const int m = p < 0 ? -p : p;
    const int g = m < 8 ? 0 : m < 64 ? 1 : 2;
    const int j = g == 0 ? m : g == 1 ? m / 8 : m / 64;
    Extended e = power_table::kGroups[sign][g][j - 1];
    e.significand += 1;
    EXPECT_EQ(-1, Nearness(e, p)) << p;
    e.significand -= 2;
    EXPECT_EQ(-1, Nearness(e, p)) << p;
  }
}

}  // namespace
}  // namespace qv
