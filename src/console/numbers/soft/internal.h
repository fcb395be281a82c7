#pragma once
// Internal helpers of the software Extended backend. Only console/numbers/soft/*.cpp include this.
//
// Rounding and the exception flags live in one place: RoundToFormat (round.cpp) is the only code
// that rounds a result to a format, and the only code that raises overflow, underflow and
// inexact. Every operation reduces its exact (or, for the primitives, very nearly exact) result to
// a 128-bit significand plus exponent and hands it over.

#include <bit>
#include <cstdint>

#include "console/numbers/extended.h"
#include "console/numbers/int128.h"
#include "console/numbers/round_nearest_even.h"

namespace qv::soft::internal {

constexpr std::uint64_t kLeadingBit = 1ull << 63;
constexpr std::uint64_t kQuietBit = 1ull << 62;
constexpr int kMaxBiased = 0x7fff;

// The x87's "indefinite": what every masked invalid operation returns.
constexpr Extended kDefaultNaN = Extended::FromBits(0xffff, 0xC000000000000000ull);

inline constexpr Extended Infinity(bool negative) {
  return Extended::FromBits(std::uint16_t(negative ? 0xffff : 0x7fff), kLeadingBit);
}
inline constexpr Extended Zero(bool negative) {
  return Extended::FromBits(std::uint16_t(negative ? 0x8000 : 0), 0);
}

// Operand classes as the x87 sees them. Unnormals, pseudo-NaNs and pseudo-infinities (a clear
// leading bit with a non-zero exponent) are "unsupported": any use is an invalid operation. A
// pseudo-denormal (exponent 0 with the leading bit set) counts as a denormal.
enum class Kind { kZero, kDenormal, kNormal, kInfinity, kQuietNaN, kSignalingNaN, kUnsupported };

constexpr Kind ClassifyOperand(Extended a) {
  const int e = a.BiasedExponent();
  if (e == 0) return a.significand == 0 ? Kind::kZero : Kind::kDenormal;
  if ((a.significand & kLeadingBit) == 0) return Kind::kUnsupported;
  if (e == kMaxBiased) {
    if ((a.significand << 1) == 0) return Kind::kInfinity;
    return (a.significand & kQuietBit) ? Kind::kQuietNaN : Kind::kSignalingNaN;
  }
  return Kind::kNormal;
}
constexpr bool IsNaN(Kind k) {
  return k == Kind::kQuietNaN || k == Kind::kSignalingNaN;
}
constexpr bool IsFiniteNonZero(Kind k) {
  return k == Kind::kNormal || k == Kind::kDenormal;
}

// A finite non-zero value with its leading bit at bit 63: value = sig * 2^(exp - 63).
struct Unpacked {
  bool negative;
  int exp;  // unbiased exponent of the leading bit
  std::uint64_t sig;
};

// `a` must be normal or denormal; a denormal is normalised (its exponent goes below -16382).
inline Unpacked Unpack(Extended a) {
  int biased = a.BiasedExponent();
  std::uint64_t sig = a.significand;
  if (biased == 0) {
    const int shift = std::countl_zero(sig);
    sig <<= shift;
    biased = 1 - shift;
  }
  return Unpacked{a.Negative(), biased - Extended::kBias, sig};
}

constexpr int CountLeadingZeros(Uint128 m) {
  const auto hi = std::uint64_t(m >> 64);
  return hi ? std::countl_zero(hi) : 64 + std::countl_zero(std::uint64_t(m));
}

// Shifts right, folding every bit shifted out into bit 0 ("sticky"), so rounding still sees
// that the value was not exact.
inline Uint128 ShiftRightSticky(Uint128 m, int count) {
  if (count <= 0) return m;
  if (count >= 128) return m != 0 ? 1 : 0;
  const Uint128 lost = m & ((Uint128(1) << count) - 1);
  return (m >> count) | (lost != 0 ? 1 : 0);
}

// m cut at `shift` bits from the bottom (shift >= 1): the bits kept, whether any bit was
// dropped, and whether the kept part rounds up (to nearest, ties to even).
struct Cut {
  Uint128 kept;
  bool inexact;
  bool roundUp;
};
constexpr Cut CutAt(Uint128 m, int shift) {
  const Uint128 kept = shift >= 128 ? 0 : m >> shift;
  const std::uint64_t dropped = DroppedBits(m, shift);
  return Cut{kept, dropped != 0, RoundsUpToNearestEven(static_cast<std::uint64_t>(kept), dropped)};
}

// A binary floating-point format as the rounding sees it: `precision` significand bits
// (the leading bit included), normal exponents minExp..maxExp.
struct Format {
  int precision;
  int minExp;
  int maxExp;
};
constexpr Format kExtendedFormat{64, -16382, 16383};
constexpr Format kDoubleFormat{53, -1022, 1023};
constexpr Format kSingleFormat{24, -126, 127};

// A result rounded to a format: `sig` holds `precision` bits; its leading bit (bit precision-1)
// is set for a normal number with leading-bit exponent `exp`. A denormal or zero has it clear
// and exp == minExp. `overflow`: the result is infinite.
struct Rounded {
  std::uint64_t sig;
  int exp;
  bool overflow;
};

// Rounds m * 2^(exp - 127) (m with bit 127 set; a sticky bit 0 may stand for lost bits) to
// the format, to nearest with ties to even, with the x87's masked responses: denormal results,
// an infinity on overflow. Raises kFpInexact, kFpUnderflow (tiny and inexact) and kFpOverflow.
Rounded RoundToFormat(Uint128 m, std::int64_t exp, Format format, unsigned& flags);

// Normalises m * 2^(exp - 127) (m may lack its top bit; m == 0 gives a zero of that sign),
// rounds it to the Extended format and packs it.
Extended RoundPackExtended(bool negative, std::int64_t exp, Uint128 m, unsigned& flags);

// The NaN an operation with NaN operand(s) returns (signalling NaNs raise invalid operation and
// are made quiet). `b` may be a non-NaN; then `a` must be a NaN.
Extended PropagateNaN(Extended a, Extended b, unsigned& flags);
Extended PropagateNaN(Extended a, unsigned& flags);

// Shared front end of the one-operand primitives: an unsupported operand is an invalid
// operation, a NaN is propagated. Returns true with `result` set when the operation is decided
// already; the denormal-operand flag is left to the caller.
bool OneOperandSpecials(Extended a, Kind k, Extended& result, unsigned& flags);

// The front end of the operations that give a zero or an infinity back as it is (rounding to a
// whole number, scaling): true with `result` set when the operand decides the result; otherwise
// the operand is finite and not zero, and a denormal one has raised its flag.
inline bool DecidedByOperand(Extended a, Extended& result, unsigned& flags) {
  const Kind k = ClassifyOperand(a);
  if (OneOperandSpecials(a, k, result, flags)) return true;
  if (k == Kind::kZero || k == Kind::kInfinity) {
    result = a;
    return true;
  }
  if (k == Kind::kDenormal) flags |= kFpDenormal;
  return false;
}

// Shared front end of the two-operand arithmetic: handles unsupported and NaN operands and the
// denormal-operand flag. Returns true with `result` set when the operation is decided already.
bool TwoOperandSpecials(Extended a, Extended b, Kind ka, Kind kb, Extended& result,
                        unsigned& flags);

}  // namespace qv::soft::internal
