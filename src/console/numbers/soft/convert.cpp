// Widening Single, Double and whole numbers to Extended, and storing Extended into Double and
// Single.
#include <cstring>

#include "console/numbers/soft/internal.h"

namespace qv::soft {

using namespace internal;

namespace {
// A binary interchange format's bit layout.
struct Interchange {
  int fractionBits;
  int exponentBits;
  Format format;
};
constexpr Interchange kDouble{52, 11, kDoubleFormat};
constexpr Interchange kSingle{23, 8, kSingleFormat};

// Widening is exact, since the Extended significand and exponent range hold every Double and
// Single. No rounding is therefore needed, and only the invalid and denormal-operand flags can be
// raised here.
Extended Widen(std::uint64_t bits, Interchange f, unsigned& flags) {
  const int bias = (1 << (f.exponentBits - 1)) - 1;
  const std::uint64_t maxExp = (std::uint64_t(1) << f.exponentBits) - 1;
  const bool negative = (bits >> (f.fractionBits + f.exponentBits)) != 0;
  const std::uint64_t exp = (bits >> f.fractionBits) & maxExp;
  const std::uint64_t fraction = bits & ((std::uint64_t(1) << f.fractionBits) - 1);
  const std::uint16_t sign = negative ? 0x8000 : 0;
  // Distance from the top fraction bit's place to bit 62, just under the explicit leading bit: 11
  // for Double, 40 for Single.
  const int toTop = 63 - f.fractionBits;
  if (exp == maxExp) {
    if (fraction == 0) return Infinity(negative);
    // A clear top fraction bit marks a signalling NaN. The result is made quiet either way and
    // keeps the rest of its payload.
    const bool signalling = (fraction >> (f.fractionBits - 1)) == 0;
    if (signalling) flags |= kFpInvalid;
    return Extended::FromBits(sign | kMaxBiased, kLeadingBit | kQuietBit | (fraction << toTop));
  }
  if (exp == 0) {
    if (fraction == 0) return Zero(negative);
    flags |= kFpDenormal;
    // A denormal has no implicit leading bit, so its top set bit is moved to bit 63 and the
    // exponent lowered to match. For the Double with fraction 1, shift is 63 and toTop 11, giving
    // kBias - 1022 - 52, that is 2^-1074.
    const int shift = std::countl_zero(fraction);
    const int biased = Extended::kBias + (1 - bias) - (shift - toTop);
    return Extended::FromBits(std::uint16_t(sign | biased), fraction << shift);
  }
  const int biased = Extended::kBias + int(exp) - bias;
  return Extended::FromBits(std::uint16_t(sign | biased), kLeadingBit | (fraction << toTop));
}

std::uint64_t Store(Extended a, Interchange f, unsigned& flags) {
  const std::uint64_t maxExp = (std::uint64_t(1) << f.exponentBits) - 1;
  const int bias = (1 << (f.exponentBits - 1)) - 1;
  const std::uint64_t sign = std::uint64_t(a.Negative()) << (f.fractionBits + f.exponentBits);
  const std::uint64_t infinity = maxExp << f.fractionBits;
  const int fromTop = 63 - f.fractionBits;
  switch (ClassifyOperand(a)) {
    case Kind::kUnsupported:
      flags |= kFpInvalid;
      return (std::uint64_t(1) << (f.fractionBits + f.exponentBits)) | infinity |
             (std::uint64_t(1) << (f.fractionBits - 1));
    case Kind::kSignalingNaN:
      flags |= kFpInvalid;
      [[fallthrough]];
    case Kind::kQuietNaN:
      return sign | infinity | ((a.significand & ~kLeadingBit) >> fromTop) |
             (std::uint64_t(1) << (f.fractionBits - 1));
    case Kind::kInfinity:
      return sign | infinity;
    case Kind::kZero:
      return sign;
    case Kind::kDenormal:
    case Kind::kNormal:
      break;
  }
  const Unpacked u = Unpack(a);
  const Rounded r = RoundToFormat(Uint128(u.sig) << 64, u.exp, f.format, flags);
  if (r.overflow) return sign | infinity;
  const std::uint64_t leading = std::uint64_t(1) << f.fractionBits;
  const std::uint64_t biased = (r.sig & leading) ? std::uint64_t(r.exp + bias) : 0;
  return sign | (biased << f.fractionBits) | (r.sig & (leading - 1));
}
}  // namespace

Extended FromDouble(double d, unsigned& flags) {
  std::uint64_t bits;
  std::memcpy(&bits, &d, sizeof bits);
  return Widen(bits, kDouble, flags);
}

Extended FromSingle(float f, unsigned& flags) {
  std::uint32_t bits;
  std::memcpy(&bits, &f, sizeof bits);
  return Widen(bits, kSingle, flags);
}

Extended FromUint64(std::uint64_t n) {
  if (n == 0) return Zero(false);
  // All 64 bits fit the significand, so nothing is rounded. For n = 1 shift is 63 and the biased
  // exponent is kBias.
  const int shift = std::countl_zero(n);
  return Extended::FromBits(std::uint16_t(Extended::kBias + 63 - shift), n << shift);
}

Extended FromInt64(std::int64_t n) {
  const bool negative = n < 0;
  // Negating as unsigned keeps the most negative value defined: its magnitude is 2^63.
  const std::uint64_t magnitude = negative ? 0 - std::uint64_t(n) : std::uint64_t(n);
  const Extended e = FromUint64(magnitude);
  return negative ? e.Negated() : e;
}

double ToDouble(Extended a, unsigned& flags) {
  const std::uint64_t bits = Store(a, kDouble, flags);
  double d;
  std::memcpy(&d, &bits, sizeof d);
  return d;
}

float ToSingle(Extended a, unsigned& flags) {
  // A Single's sign, exponent and fraction take 1 + 8 + 23 = 32 bits, so the cast drops nothing.
  const auto bits = std::uint32_t(Store(a, kSingle, flags));
  float f;
  std::memcpy(&f, &bits, sizeof f);
  return f;
}

}  // namespace qv::soft
