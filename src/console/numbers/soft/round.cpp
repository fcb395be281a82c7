// Internal: the one rounding step of every operation, and packing into an Extended.
#include "console/numbers/soft/internal.h"

namespace qv::soft::internal {

Rounded RoundToFormat(Uint128 m, std::int64_t exp, Format format, unsigned& flags) {
  const int p = format.precision;
  const int normalShift = 128 - p;
  if (exp >= format.minExp) {
    const Cut cut = CutAt(m, normalShift);
    Uint128 kept = cut.kept + (cut.roundUp ? 1 : 0);
    if (kept >> p) {  // carried into a new leading bit
      kept >>= 1;
      ++exp;
    }
    if (cut.inexact) flags |= kFpInexact;
    if (exp > format.maxExp) {
      flags |= kFpOverflow | kFpInexact;
      return Rounded{0, format.maxExp, true};
    }
    return Rounded{std::uint64_t(kept), int(exp), false};
  }

  // Below the normal range: round once, at the denormal's last place.
  const std::int64_t extra = format.minExp - exp;
  const int shift = extra > 200 ? 200 : normalShift + int(extra);
  const Cut cut = CutAt(m, shift);
  const Uint128 kept = cut.kept + (cut.roundUp ? 1 : 0);
  if (cut.inexact) {
    flags |= kFpInexact;
    // The x87 calls a result tiny when, rounded to the precision with an unbounded exponent, it
    // is below the smallest normal number ("after rounding").
    bool tiny = true;
    if (exp == format.minExp - 1) {
      const Cut unbounded = CutAt(m, normalShift);
      if (unbounded.roundUp && ((unbounded.kept + 1) >> p) != 0) tiny = false;
    }
    if (tiny) flags |= kFpUnderflow;
  }
  // A carry into bit p-1 makes it the smallest normal number, exponent minExp either way.
  return Rounded{std::uint64_t(kept), format.minExp, false};
}

Extended RoundPackExtended(bool negative, std::int64_t exp, Uint128 m, unsigned& flags) {
  if (m == 0) return Zero(negative);
  const int shift = CountLeadingZeros(m);
  const Rounded r = RoundToFormat(m << shift, exp - shift, kExtendedFormat, flags);
  if (r.overflow) return Infinity(negative);
  const int biased = (r.sig & kLeadingBit) ? r.exp + Extended::kBias : 0;
  return Extended::FromBits(std::uint16_t((negative ? 0x8000 : 0) | biased), r.sig);
}

}  // namespace qv::soft::internal
