/*
 * Builds whole numbers from 64-bit values, multiplies and shifts them, and compares or subtracts
 * them with no rounding. Results are trimmed of zero limbs at the top, so zero is an empty vector;
 * Compare and IsZero depend on that form.
 */
#pragma once
// Exact whole-number arithmetic for the tests that check the numbers' constants and tables
// against the values they stand for, rather than trusting the code that made them.

#include <cstdint>
#include <vector>

namespace qv {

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
    // Each zero limb put in at the low end multiplies by 2^32, leaving 0 to 31 bits; the test for
    // 0 below avoids an undefined shift by 32.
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
    // Shifting zero by 32 or more has just added zero limbs, which must go again.
    Trim();
    return *this;
  }
  Big Times(const Big& o) const {
    std::vector<std::uint64_t> acc(limbs_.size() + o.limbs_.size() + 1, 0);
    for (std::size_t i = 0; i < limbs_.size(); ++i) {
      std::uint64_t carry = 0;
      for (std::size_t j = 0; j < o.limbs_.size(); ++j) {
        // Cannot overflow: (2^32 - 1)^2 + 2 * (2^32 - 1) is exactly 2^64 - 1.
        const std::uint64_t p = std::uint64_t{limbs_[i]} * o.limbs_[j] + acc[i + j] + carry;
        acc[i + j] = p & 0xffffffffu;
        carry = p >> 32;
      }
      // No earlier row reached this slot, so it still holds 0 and the sum stays within 32 bits.
      acc[i + o.limbs_.size()] += carry;
    }
    Big r;
    r.limbs_.assign(acc.size(), 0);
    for (std::size_t i = 0; i < acc.size(); ++i) r.limbs_[i] = static_cast<std::uint32_t>(acc[i]);
    r.Trim();
    return r;
  }
  friend int Compare(const Big& a, const Big& b) {
    // More limbs means a larger number only because neither top limb is zero.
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
      // 2^32 - 1: the low limb gives d = -1, stored as 0xffffffff with borrow 1; the high limb
      // becomes 0 and is trimmed.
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

}  // namespace qv
