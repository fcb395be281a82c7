// Internal: the exact integers and outward-rounded fixed-point bounds of the slow paths.
#include "console/numbers/soft/big.h"

#include <algorithm>

namespace qv::soft::internal {

namespace {
void Trim(Big& a) {
  while (!a.limb.empty() && a.limb.back() == 0) a.limb.pop_back();
}

Big One(int p) {
  return BigShift(BigFrom(1), p);
}

// a + 1: the smallest step up, for an upper bound that a tail of a series may still add to.
Big PlusOne(const Big& a) {
  return BigAdd(a, BigFrom(1));
}
}  // namespace

Big BigFrom(Uint128 v) {
  Big a;
  a.limb = {std::uint64_t(v), std::uint64_t(v >> 64)};
  Trim(a);
  return a;
}

bool BigIsZero(const Big& a) {
  return a.limb.empty();
}

int BigBits(const Big& a) {
  if (a.limb.empty()) return 0;
  return int(a.limb.size()) * 64 - std::countl_zero(a.limb.back());
}

int BigCompare(const Big& a, const Big& b) {
  if (a.limb.size() != b.limb.size()) return a.limb.size() < b.limb.size() ? -1 : 1;
  for (std::size_t i = a.limb.size(); i-- > 0;) {
    if (a.limb[i] != b.limb[i]) return a.limb[i] < b.limb[i] ? -1 : 1;
  }
  return 0;
}

Big BigAdd(const Big& a, const Big& b) {
  Big r;
  const std::size_t n = std::max(a.limb.size(), b.limb.size());
  r.limb.resize(n + 1);
  Uint128 carry = 0;
  for (std::size_t i = 0; i < n; ++i) {
    carry += Uint128(i < a.limb.size() ? a.limb[i] : 0) + (i < b.limb.size() ? b.limb[i] : 0);
    r.limb[i] = std::uint64_t(carry);
    carry >>= 64;
  }
  r.limb[n] = std::uint64_t(carry);
  Trim(r);
  return r;
}

Big BigSub(const Big& a, const Big& b) {
  Big r = a;
  std::uint64_t borrow = 0;
  for (std::size_t i = 0; i < r.limb.size(); ++i) {
    const std::uint64_t s = i < b.limb.size() ? b.limb[i] : 0;
    const std::uint64_t d = r.limb[i] - s - borrow;
    borrow = (r.limb[i] < s || (r.limb[i] == s && borrow)) ? 1 : 0;
    r.limb[i] = d;
  }
  Trim(r);
  return r;
}

Big BigMul(const Big& a, const Big& b) {
  if (a.limb.empty() || b.limb.empty()) return Big{};
  Big r;
  r.limb.assign(a.limb.size() + b.limb.size(), 0);
  for (std::size_t i = 0; i < a.limb.size(); ++i) {
    Uint128 carry = 0;
    for (std::size_t j = 0; j < b.limb.size(); ++j) {
      carry += Uint128(a.limb[i]) * b.limb[j] + r.limb[i + j];
      r.limb[i + j] = std::uint64_t(carry);
      carry >>= 64;
    }
    r.limb[i + b.limb.size()] = std::uint64_t(carry);
  }
  Trim(r);
  return r;
}

Big BigShift(const Big& a, std::int64_t n, bool up) {
  if (a.limb.empty()) return a;
  Big r;
  if (n >= 0) {
    const auto words = std::size_t(n / 64);
    const int bits = int(n % 64);
    r.limb.assign(words + a.limb.size() + 1, 0);
    for (std::size_t i = 0; i < a.limb.size(); ++i) {
      r.limb[i + words] |= a.limb[i] << bits;
      if (bits) r.limb[i + words + 1] = a.limb[i] >> (64 - bits);
    }
    Trim(r);
    return r;
  }
  const std::int64_t m = -n;
  if (m >= BigBits(a)) return up ? BigFrom(1) : Big{};
  const auto words = std::size_t(m / 64);
  const int bits = int(m % 64);
  bool lost = false;
  for (std::size_t i = 0; i < words; ++i) lost = lost || a.limb[i] != 0;
  if (bits) lost = lost || (a.limb[words] << (64 - bits)) != 0;
  r.limb.assign(a.limb.size() - words, 0);
  for (std::size_t i = words; i < a.limb.size(); ++i) {
    std::uint64_t v = a.limb[i] >> bits;
    if (bits && i + 1 < a.limb.size()) v |= a.limb[i + 1] << (64 - bits);
    r.limb[i - words] = v;
  }
  Trim(r);
  return up && lost ? PlusOne(r) : r;
}

// Long division a digit (limb) at a time, each quotient digit estimated from the top two limbs
// and corrected (the classic schoolbook algorithm, with the divisor normalised so that its top
// limb has its top bit set).
Big BigDiv(const Big& a, const Big& b, bool up) {
  if (BigCompare(a, b) < 0) return up && !BigIsZero(a) ? BigFrom(1) : Big{};
  if (b.limb.size() == 1) return BigDivSmall(a, b.limb[0], up);
  const int s = std::countl_zero(b.limb.back());
  const Big v = BigShift(b, s);
  Big u = BigShift(a, s);
  const std::size_t n = v.limb.size();
  u.limb.resize(std::max(u.limb.size(), a.limb.size()) + 1, 0);
  const std::size_t m = u.limb.size() - 1 - n;  // quotient digits: m + 1
  Big q;
  q.limb.assign(m + 1, 0);
  const Uint128 base = Uint128(1) << 64;
  for (std::size_t j = m + 1; j-- > 0;) {
    const Uint128 top = (Uint128(u.limb[j + n]) << 64) | u.limb[j + n - 1];
    Uint128 qhat = top / v.limb[n - 1];
    Uint128 rhat = top % v.limb[n - 1];
    while (qhat >= base || qhat * v.limb[n - 2] > ((rhat << 64) | u.limb[j + n - 2])) {
      --qhat;
      rhat += v.limb[n - 1];
      if (rhat >= base) break;
    }
    Int128 k = 0, t = 0;
    for (std::size_t i = 0; i < n; ++i) {
      const Uint128 p = qhat * v.limb[i];
      t = Int128(u.limb[i + j]) - k - Int128(std::uint64_t(p));
      u.limb[i + j] = std::uint64_t(t);
      k = Int128(p >> 64) - (t >> 64);
    }
    t = Int128(u.limb[j + n]) - k;
    u.limb[j + n] = std::uint64_t(t);
    if (t < 0) {  // one too many: add the divisor back
      --qhat;
      Uint128 carry = 0;
      for (std::size_t i = 0; i < n; ++i) {
        carry += Uint128(u.limb[i + j]) + v.limb[i];
        u.limb[i + j] = std::uint64_t(carry);
        carry >>= 64;
      }
      u.limb[j + n] += std::uint64_t(carry);
    }
    q.limb[j] = std::uint64_t(qhat);
  }
  Trim(q);
  bool rest = false;
  for (std::size_t i = 0; i < n; ++i) rest = rest || u.limb[i] != 0;
  return up && rest ? PlusOne(q) : q;
}

Big BigDivSmall(const Big& a, std::uint64_t d, bool up) {
  Big q;
  q.limb.assign(a.limb.size(), 0);
  Uint128 rem = 0;
  for (std::size_t i = a.limb.size(); i-- > 0;) {
    const Uint128 cur = (rem << 64) | a.limb[i];
    q.limb[i] = std::uint64_t(cur / d);
    rem = cur % d;
  }
  Trim(q);
  return up && rem != 0 ? PlusOne(q) : q;
}

Bounds FixMul(const Bounds& a, const Bounds& b, int p) {
  return Bounds{BigShift(BigMul(a.lo, b.lo), -p, false), BigShift(BigMul(a.hi, b.hi), -p, true)};
}

Bounds FixDiv(const Bounds& a, const Bounds& b, int p) {
  return Bounds{BigDiv(BigShift(a.lo, p), b.hi, false), BigDiv(BigShift(a.hi, p), b.lo, true)};
}

Bounds FixDivSmall(const Bounds& a, std::uint64_t d) {
  return Bounds{BigDivSmall(a.lo, d, false), BigDivSmall(a.hi, d, true)};
}

Bounds FixMulInteger(const Bounds& a, Uint128 n) {
  const Big f = BigFrom(n);
  return Bounds{BigMul(a.lo, f), BigMul(a.hi, f)};
}

// ln 2 = 2 atanh(1/3) = 2 sum 1 / ((2k + 1) 3^(2k + 1)). w_k = 1 / 3^(2k + 1) is carried
// rounded down and up (a quotient of a rounded quotient by a whole number is the rounded
// quotient of the exact one). The terms after the last one taken add less than w_k / 8, less
// than one unit once w_k's upper bound is one unit.
Bounds Ln2Bounds(int p) {
  Bounds w{BigDivSmall(One(p), 3, false), BigDivSmall(One(p), 3, true)};
  Bounds sum;
  const Big one = BigFrom(1);
  for (std::uint64_t k = 0;; ++k) {
    const Bounds term = FixDivSmall(w, 2 * k + 1);
    sum.lo = BigAdd(sum.lo, term.lo);
    sum.hi = BigAdd(sum.hi, term.hi);
    if (BigCompare(w.hi, one) <= 0) break;
    w = FixDivSmall(w, 9);
  }
  return Bounds{BigShift(sum.lo, 1), BigShift(PlusOne(sum.hi), 1)};
}

bool RoundBounds(bool negative, const Bounds& b, std::int64_t unitExp, Extended& out,
                 unsigned& flags) {
  if (BigIsZero(b.lo)) return false;
  // Each bound n lies in [m, m + 1) with m its top 128 bits (in units of m's last bit); the
  // rounding is the same everywhere strictly inside such a cell, and m | 1 stands for it. As
  // rounding is monotone, a value strictly between the bounds rounds to that of both cells
  // when they agree.
  const auto round = [&](const Big& n, unsigned& f) {
    const int bits = BigBits(n);
    const Big top = BigShift(n, 128 - bits);
    const Uint128 m = (Uint128(top.limb.size() > 1 ? top.limb[1] : 0) << 64) | top.limb[0];
    return RoundPackExtended(negative, unitExp + bits - 1, m | 1, f);
  };
  unsigned fl = 0, fh = 0;
  const Extended lo = round(b.lo, fl);
  const Extended hi = round(b.hi, fh);
  if (!SameBits(lo, hi) || fl != fh) return false;
  out = lo;
  flags |= fl;
  return true;
}

std::uint64_t& SlowPathCalls() {
  static std::uint64_t calls = 0;
  return calls;
}

}  // namespace qv::soft::internal
