#pragma once
// Internal: exact non-negative integers of any size, and fixed-point bounds built from them, for
// the slow path of the transcendental primitives. There a value is known only as an interval
// [lo, hi] of fixed-point numbers N / 2^P, each bound rounded outwards at every step, so the exact
// result lies inside by construction; the precision P grows until both bounds round to the same
// Extended. Speed matters little here: the fast paths decide all but a few calls in 2^50.

#include <cstdint>
#include <vector>

#include "console/numbers/soft/internal.h"

namespace qv::soft::internal {

// Little-endian 64-bit limbs without leading zero limbs; no limbs is zero.
struct Big {
  std::vector<std::uint64_t> limb;
};

Big BigFrom(Uint128 v);
bool BigIsZero(const Big& a);
int BigBits(const Big& a);  // 0 for zero
int BigCompare(const Big& a, const Big& b);
Big BigAdd(const Big& a, const Big& b);
Big BigSub(const Big& a, const Big& b);  // a >= b
Big BigMul(const Big& a, const Big& b);
// a * 2^n for n >= 0; for n < 0 a / 2^-n rounded down, or up when `up`.
Big BigShift(const Big& a, std::int64_t n, bool up = false);
// a / d rounded down, or up when `up` (b, d non-zero).
Big BigDiv(const Big& a, const Big& b, bool up);
Big BigDivSmall(const Big& a, std::uint64_t d, bool up);

// Bounds lo <= value <= hi of a fixed-point number with P fraction bits.
struct Bounds {
  Big lo, hi;
};

// Outward-rounded fixed-point products and quotients of non-negative bounds.
Bounds FixMul(const Bounds& a, const Bounds& b, int p);
Bounds FixDiv(const Bounds& a, const Bounds& b, int p);  // b.lo non-zero
Bounds FixDivSmall(const Bounds& a, std::uint64_t d);
Bounds FixMulInteger(const Bounds& a, Uint128 n);  // exact

// ln 2 to P fraction bits.
Bounds Ln2Bounds(int p);

// The Extended that every value strictly between lo * 2^unitExp and hi * 2^unitExp (with the
// sign) rounds to, with its flags, when they all round to the same one with the same flags:
// then an irrational value known to lie there has been rounded correctly. False when the
// bounds are still too far apart (or lo is zero).
bool RoundBounds(bool negative, const Bounds& b, std::int64_t unitExp, Extended& out,
                 unsigned& flags);

// The precisions the slow paths try in turn; every one but the first is reached only when the
// exact result lies within about 2^-(P - 10) of a rounding boundary.
constexpr int kFirstSlowPrecision = 192;

// The slow paths themselves (the primitives call them when their fast path cannot decide; the
// tests call them directly): finite non-zero operands inside the primitive's domain, x not a
// power of two, |x| < 1, 0 < |r| <= the Extended nearest pi/4.
Extended YLog2XExact(const Unpacked& y, const Unpacked& x, unsigned& flags);
Extended Exp2M1Exact(const Unpacked& x, unsigned& flags);
Extended TangentExact(const Unpacked& r, unsigned& flags);

// Calls of the slow paths since the program started, for the tests and benchmarks that count
// how often the fast paths cannot decide.
std::uint64_t& SlowPathCalls();

// A slow path: `bounded(p, out)` at precisions doubling from the first until it decides the
// rounding, which it always does in the end (the exact results there are irrational).
template <class Bounded>
Extended UntilDecided(Bounded bounded) {
  ++SlowPathCalls();
  Extended out;
  for (int p = kFirstSlowPrecision;; p *= 2) {
    if (bounded(p, out)) return out;
  }
}

}  // namespace qv::soft::internal
