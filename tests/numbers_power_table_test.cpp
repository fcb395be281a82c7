// The power-of-ten table: each entry is the Extended nearest its power of ten, checked with exact
// integer arithmetic here rather than trusted from the generator.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "console/numbers/power_of_ten_table.h"

namespace qv {
namespace {

// A non-negative whole number, 32-bit limbs, least significant first.
class Big {
 public:
  explicit Big(std::uint64_t v = 0) {
    limbs_ = {static_cast<std::uint32_t>(v), static_cast<std::uint32_t>(v >> 32)};
    Trim();
  }
  static Big PowerOfTen(int n) {
    Big b(1);
    for (int i = 0; i < n; ++i) b.MulSmall(10);
    return b;
  }
  void MulSmall(std::uint32_t m) {
    std::uint64_t carry = 0;
    for (std::uint32_t& l : limbs_) {
      const std::uint64_t p = std::uint64_t{l} * m + carry;
      l = static_cast<std::uint32_t>(p);
      carry = p >> 32;
    }
    if (carry) limbs_.push_back(static_cast<std::uint32_t>(carry));
  }
  Big& ShiftLeft(int bits) {
    for (; bits >= 32; bits -= 32) limbs_.insert(limbs_.begin(), 0);
    if (bits > 0) {
      std::uint32_t carry = 0;
      for (std::uint32_t& l : limbs_) {
        const std::uint32_t next = l >> (32 - bits);
        l = (l << bits) | carry;
        carry = next;
      }
      if (carry) limbs_.push_back(carry);
    }
    Trim();
    return *this;
  }
  Big Times(const Big& o) const {
    std::vector<std::uint64_t> acc(limbs_.size() + o.limbs_.size() + 1, 0);
    for (std::size_t i = 0; i < limbs_.size(); ++i) {
      std::uint64_t carry = 0;
      for (std::size_t j = 0; j < o.limbs_.size(); ++j) {
        const std::uint64_t p = std::uint64_t{limbs_[i]} * o.limbs_[j] + acc[i + j] + carry;
        acc[i + j] = p & 0xffffffffu;
        carry = p >> 32;
      }
      acc[i + o.limbs_.size()] += carry;
    }
    Big r;
    r.limbs_.assign(acc.size(), 0);
    for (std::size_t i = 0; i < acc.size(); ++i) r.limbs_[i] = static_cast<std::uint32_t>(acc[i]);
    r.Trim();
    return r;
  }
  friend int Compare(const Big& a, const Big& b) {
    if (a.limbs_.size() != b.limbs_.size()) return a.limbs_.size() < b.limbs_.size() ? -1 : 1;
    for (std::size_t i = a.limbs_.size(); i-- > 0;) {
      if (a.limbs_[i] != b.limbs_[i]) return a.limbs_[i] < b.limbs_[i] ? -1 : 1;
    }
    return 0;
  }
  // |a - b|
  friend Big Distance(const Big& a, const Big& b) {
    const Big& hi = Compare(a, b) >= 0 ? a : b;
    const Big& lo = Compare(a, b) >= 0 ? b : a;
    Big r = hi;
    std::int64_t borrow = 0;
    for (std::size_t i = 0; i < r.limbs_.size(); ++i) {
      std::int64_t d =
          std::int64_t{r.limbs_[i]} - borrow - (i < lo.limbs_.size() ? lo.limbs_[i] : 0);
      borrow = d < 0;
      r.limbs_[i] = static_cast<std::uint32_t>(d + (borrow << 32));
    }
    r.Trim();
    return r;
  }
  bool IsZero() const { return limbs_.empty(); }

 private:
  void Trim() {
    while (!limbs_.empty() && limbs_.back() == 0) limbs_.pop_back();
  }
  std::vector<std::uint32_t> limbs_;
};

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
