#pragma once
// Rounding to nearest with ties to even: the one rule by which every operation, every store into
// a Double or Single and every table multiplication rounds. A caller cuts its exact value into
// the bits it keeps and the bits it drops; the rule says whether the kept part goes up by one.

#include <cstdint>

#include "console/numbers/int128.h"

namespace qv {

// `dropped` holds the dropped bits left-aligned in 64 bits: bit 63 is worth half a unit of the
// kept part's last place. Bits dropped below those 64 may be folded into bit 0 ("sticky"): only
// whether any of them is set matters. Only the last bit of `kept` is looked at.
constexpr bool RoundsUpToNearestEven(std::uint64_t kept, std::uint64_t dropped) {
  constexpr std::uint64_t kHalf = 1ull << 63;
  // Bitwise rather than short-circuit: a caller that adds the answer gets no branch on the bits.
  return (dropped > kHalf) | ((dropped == kHalf) & ((kept & 1) != 0));
}

// The bits of m below bit `shift` (shift >= 1), left-aligned in 64 bits with the rest folded into
// bit 0, as RoundsUpToNearestEven takes them. Zero exactly when nothing is dropped.
constexpr std::uint64_t DroppedBits(Uint128 m, int shift) {
  if (shift > 128) return m != 0 ? 1 : 0;  // all of m lies below the half
  const Uint128 aligned = m << (128 - shift);
  return static_cast<std::uint64_t>(aligned >> 64) |
         (static_cast<std::uint64_t>(aligned) != 0 ? 1 : 0);
}

}  // namespace qv
