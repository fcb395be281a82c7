#pragma once
// Random Extended operands for comparing arithmetic backends, the same sequence on every host
// and compiler (so no call takes two arguments that both draw from the generator): every exponent
// range, denormals and pseudo-denormals, zeros, infinities, NaNs and unsupported encodings, both
// signs, significands with few bits (exact results and ties), and pairs whose exponents meet at the
// edges of the range (cancellation, overflow and underflow thresholds).

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "console/numbers/extended.h"

namespace qv::operands {

// splitmix64: fast, and the same sequence on every host.
class Rng {
 public:
  explicit Rng(std::uint64_t seed) : state_(seed) {}
  std::uint64_t operator()() {
    std::uint64_t z = (state_ += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
  }
  // 0 .. n-1
  unsigned Below(unsigned n) { return unsigned((*this)() % n); }
  int Between(int lo, int hi) { return lo + int(Below(unsigned(hi - lo + 1))); }

 private:
  std::uint64_t state_;
};

constexpr std::uint64_t kLead = 1ull << 63;
constexpr int kBias = Extended::kBias;

// A significand with its leading bit set.
inline std::uint64_t Significand(Rng& r) {
  const unsigned shift = r.Below(64);
  switch (r.Below(10)) {
    case 0:
      return kLead;  // a power of two
    case 1:
      return ~0ull;  // just below the next power of two
    case 2:          // few significant bits: exact products, ties in sums
      return (kLead | r()) & ~((shift == 63 ? 0 : (~0ull >> (shift + 1))));
    case 3:  // trailing zeros below a random cut
      return (kLead | r()) & (~0ull << shift);
    case 4:  // a run of ones then random low bits
      return (~0ull << shift) | (r() & ((1ull << shift) - 1)) | kLead;
    case 5:  // two bits: the second one lands on a rounding position
      return kLead | (1ull << shift);
    case 6: {  // halfway cases for Single (40 bits cut) and Double (11 bits cut)
      const std::uint64_t cut = r.Below(2) ? 11 : 40;
      const std::uint64_t half = 1ull << (cut - 1);
      const std::uint64_t low = r.Below(3) == 0 ? half : half + r.Between(-1, 1);
      return ((kLead | r()) & (~0ull << cut)) | low;
    }
    case 7:  // just above or below a power of two
      return r.Below(2) ? kLead | r.Below(4) : ~0ull - r.Below(4);
    default:
      return kLead | r();
  }
}

// The biased exponent of a normal number.
inline int NormalExponent(Rng& r) {
  switch (r.Below(8)) {
    case 0:
      return r.Between(1, 80);  // near the bottom of the range
    case 1:
      return r.Between(0x7ffe - 80, 0x7ffe);  // near the top
    case 2:
      return kBias + r.Between(-70, 70);  // around 1
    case 3:                               // the edges of the Double and Single ranges
      switch (r.Below(4)) {
        case 0:
          return kBias + 1023 + r.Between(-3, 3);
        case 1:
          return kBias - 1022 + r.Between(-60, 3);
        case 2:
          return kBias + 127 + r.Between(-3, 3);
        default:
          return kBias - 126 + r.Between(-30, 3);
      }
    default:
      return r.Between(1, 0x7ffe);
  }
}

inline Extended WithSign(Rng& r, std::uint16_t exponent, std::uint64_t sig) {
  return Extended::FromBits(std::uint16_t(exponent | (r.Below(2) ? 0x8000 : 0)), sig);
}

// A denormal (exponent 0) with a random number of leading zeros, now and then a pseudo-denormal
// (leading bit set).
inline Extended Denormal(Rng& r) {
  std::uint64_t sig = Significand(r) >> r.Below(64);
  if (r.Below(16) == 0) sig |= kLead;
  if (sig == 0) sig = 1;
  return WithSign(r, 0, sig);
}

inline Extended Special(Rng& r) {
  switch (r.Below(7)) {
    case 0:
      return WithSign(r, 0, 0);
    case 1:
      return WithSign(r, 0x7fff, kLead);  // infinity
    case 2:
      return WithSign(r, 0x7fff, kLead | (1ull << 62) | (r() >> 2));  // quiet NaN
    case 3:
      return WithSign(r, 0x7fff, kLead | ((r() >> 2) | 1));  // signalling NaN
    case 4:  // unnormal, pseudo-infinity or pseudo-NaN: no leading bit with a non-zero exponent
    {
      const auto exponent = std::uint16_t(r.Below(2) ? 0x7fff : r.Between(1, 0x7ffe));
      return WithSign(r, exponent, r() >> 1);
    }
    default:
      return WithSign(r, 0, 0);
  }
}

// Any operand; `rare` in 64 are specials and 4 in 64 denormals.
inline Extended Any(Rng& r, unsigned rare = 2) {
  const unsigned c = r.Below(64);
  if (c < rare) return Special(r);
  if (c < rare + 4) return Denormal(r);
  const auto exponent = std::uint16_t(NormalExponent(r));
  return WithSign(r, exponent, Significand(r));
}

// A second operand near the first: the same or a neighbouring exponent (cancellation, ties,
// carries), exponents whose sum or difference reaches the edges of the range, or any other.
enum class Pairing { kSum, kProduct, kQuotient };

inline Extended Partner(Rng& r, Extended a, Pairing pairing) {
  const int ea = a.BiasedExponent();
  if (ea == 0 || ea == 0x7fff || r.Below(4) == 0) return Any(r);
  const std::uint16_t sign = r.Below(2) ? 0x8000 : 0;
  auto make = [&](int e, std::uint64_t sig) {
    if (e < 1 || e > 0x7ffe) return Any(r);
    return Extended::FromBits(std::uint16_t(e | sign), sig);
  };
  switch (pairing) {
    case Pairing::kSum:
      if (r.Below(3) == 0) {  // a neighbour of a itself
        const std::uint64_t delta = r.Below(8);
        const std::uint64_t sig = a.significand - delta;
        return make(ea, (sig & kLead) ? sig : a.significand);
      }
      {
        const int e = ea + r.Between(-70, 70);
        return make(e, Significand(r));
      }
    case Pairing::kProduct: {
      // ea + eb - bias near the top (0x7ffe) or the bottom (1, and the denormal range below).
      const int target = r.Below(2) ? 0x7ffe + r.Between(-2, 2) : r.Between(-70, 3);
      return make(target - ea + kBias, Significand(r));
    }
    case Pairing::kQuotient: {
      const int target = r.Below(2) ? 0x7ffe + r.Between(-2, 2) : r.Between(-70, 3);
      return make(ea - target + kBias, Significand(r));
    }
  }
  return Any(r);
}

// Random bits of a Double or a Single: every exponent equally likely (denormals, NaNs and
// infinities 1 in 2048 or 256), and now and then one of the edge values.
inline double DoubleBits(Rng& r) {
  std::uint64_t bits = r();
  switch (r.Below(16)) {
    case 0:
      bits &= 0x800fffffffffffffull;  // denormal or zero
      if (r.Below(4) == 0) bits &= 0x8000000000000000ull | (0xfffffffffffffull >> r.Below(53));
      break;
    case 1:
      bits |= 0x7ff0000000000000ull;  // NaN or infinity
      if (r.Below(4) == 0) bits &= 0xfff0000000000000ull;
      break;
    default:
      break;
  }
  double d;
  std::memcpy(&d, &bits, sizeof d);
  return d;
}

inline float SingleBits(Rng& r) {
  auto bits = std::uint32_t(r());
  switch (r.Below(16)) {
    case 0:
      bits &= 0x807fffffu;
      if (r.Below(4) == 0) bits &= 0x80000000u | (0x7fffffu >> r.Below(24));
      break;
    case 1:
      bits |= 0x7f800000u;
      if (r.Below(4) == 0) bits &= 0xff800000u;
      break;
    default:
      break;
  }
  float f;
  std::memcpy(&f, &bits, sizeof f);
  return f;
}

// How many random cases a comparison runs: QV_SOFT_SAMPLES, else `normal` (a tenth of it under
// the sanitizers, which slow every operation down by an order of magnitude).
inline long SampleCount(long normal) {
  if (const char* env = std::getenv("QV_SOFT_SAMPLES")) {
    const long n = std::strtol(env, nullptr, 10);
    if (n > 0) return n;
  }
#if defined(__SANITIZE_ADDRESS__)
  return normal / 10;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
  return normal / 10;
#endif
#endif
  return normal;
}

}  // namespace qv::operands
