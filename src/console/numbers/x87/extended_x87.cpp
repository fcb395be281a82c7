// The x87 Extended backend. Every primitive is one asm statement that loads its operands from
// memory, runs the unit's instruction and stores the 80-bit result. Going through memory keeps
// the compiler from folding, reordering or keeping a value in a register; the exceptions stay
// masked so a fault shows only as a flag.
//
// Clearing the status word (FNCLEX) costs several times the arithmetic itself, so the common
// case does without it: when the operands and the result are normal numbers well inside the
// range, the only flag the operation can raise is inexact, and integer arithmetic on the
// significands tells whether the result is exact. Every other case (zeros, denormals, infinities,
// NaNs, unsupported encodings, results near the edges of the range) runs again the exact way:
// clear the status word, run the instruction, read the flags back. The flags a primitive reports
// are therefore exactly those its instruction raised; stale bits left in the status word are
// never read.
#include <cstdint>
#include <cstring>
#include <utility>

#include "console/numbers/extended.h"
#include "console/numbers/int128.h"

namespace qv::x87 {

namespace {

// The exception bits of the status word (same layout as FpFlag).
constexpr unsigned kExceptionMask = 0x3f;

// Status word condition bits after FPREM.
constexpr std::uint16_t kC0 = 0x0100;
constexpr std::uint16_t kC1 = 0x0200;
constexpr std::uint16_t kC3 = 0x4000;

// All exceptions masked, 64-bit significand, round to nearest even.
constexpr std::uint16_t kControlWord = 0x037f;

// A result that raised neither overflow nor underflow: finite, normal and above the lowest
// exponent (a value just below the normal range can round up into it and still underflow).
bool InsideRange(Extended r) {
  return static_cast<unsigned>(r.BiasedExponent() - 2) < 0x7ffdu;
}

// Whether r is the exact sum or difference of the normal a and b: the exact value is a whole
// multiple of r's last place exactly when it fits in r's 64 bits.
bool SumIsExact(Extended a, Extended b, Extended r) {
  int ea = a.BiasedExponent();
  int eb = b.BiasedExponent();
  std::uint64_t sa = a.significand;
  std::uint64_t sb = b.significand;
  if (ea < eb) {
    std::swap(ea, eb);
    std::swap(sa, sb);
  }
  const int d = ea - eb;                  // b's last place lies d places below a's
  const int t = r.BiasedExponent() - eb;  // r's last place lies t places above b's
  if (t <= 0) return true;
  if (t <= d) return t < 64 && (sb & ((1ull << t) - 1)) == 0;
  // The sum carried into the next binade (t = d + 1): b's bits below a's last place must be
  // zero and the carried-out bit too.
  if (d >= 64) return false;
  return (sb & ((1ull << d) - 1)) == 0 && ((sa + (sb >> d)) & 1) == 0;
}

bool ProductIsExact(Extended a, Extended b) {
  const Uint128 p = static_cast<Uint128>(a.significand) * b.significand;
  const auto low = static_cast<std::uint64_t>(p);
  return (p >> 127) != 0 ? low == 0 : (low << 1) == 0;
}

// Whether m * n == s * 2^shift (the quotient or the root times what it came from gives back
// the operand exactly).
bool ProductEquals(std::uint64_t m, std::uint64_t n, std::uint64_t s, int shift) {
  if (shift < 0 || shift > 64) return false;
  return static_cast<Uint128>(m) * n == static_cast<Uint128>(s) << shift;
}

// The instructions alone, without touching the status word.
#define QV_X87_BINARY(Name, insn)                                                   \
  Extended Name##Bare(Extended a, Extended b) {                                     \
    Extended r;                                                                     \
    asm volatile("fldt %[b]\n\tfldt %[a]\n\t" insn "\n\tfstpt %[r]\n\tfstp %%st(0)" \
                 : [r] "=m"(r)                                                      \
                 : [a] "m"(a), [b] "m"(b)                                           \
                 : "st", "st(1)");                                                  \
    return r;                                                                       \
  }                                                                                 \
  Extended Name##Clearing(Extended a, Extended b, unsigned& flags) {                \
    Extended r;                                                                     \
    std::uint16_t sw;                                                               \
    asm volatile("fnclex\n\tfldt %[b]\n\tfldt %[a]\n\t" insn                        \
                 "\n\tfstpt %[r]\n\tfstp %%st(0)\n\tfnstsw %[sw]"                   \
                 : [r] "=m"(r), [sw] "=a"(sw)                                       \
                 : [a] "m"(a), [b] "m"(b)                                           \
                 : "st", "st(1)");                                                  \
    flags |= sw & kExceptionMask;                                                   \
    return r;                                                                       \
  }

// st(0) = a, st(1) = b; with the destination st(0) the AT&T operand order is the plain one.
QV_X87_BINARY(Add, "fadd %%st(1), %%st")
QV_X87_BINARY(Sub, "fsub %%st(1), %%st")
QV_X87_BINARY(Mul, "fmul %%st(1), %%st")
QV_X87_BINARY(Div, "fdiv %%st(1), %%st")
#undef QV_X87_BINARY

// One operand loaded with `load`, `insn` applied, the result stored with `store`.
#define QV_X87_UNARY(Name, In, Out, load, insn, store)                                   \
  Out Name##Bare(In a) {                                                                 \
    Out r;                                                                               \
    asm volatile(load " %[a]\n\t" insn store " %[r]" : [r] "=m"(r) : [a] "m"(a) : "st"); \
    return r;                                                                            \
  }                                                                                      \
  Out Name##Clearing(In a, unsigned& flags) {                                            \
    Out r;                                                                               \
    std::uint16_t sw;                                                                    \
    asm volatile("fnclex\n\t" load " %[a]\n\t" insn store " %[r]\n\tfnstsw %[sw]"        \
                 : [r] "=m"(r), [sw] "=a"(sw)                                            \
                 : [a] "m"(a)                                                            \
                 : "st");                                                                \
    flags |= sw & kExceptionMask;                                                        \
    return r;                                                                            \
  }

QV_X87_UNARY(Sqrt, Extended, Extended, "fldt", "fsqrt\n\t", "fstpt")
QV_X87_UNARY(FromDouble, double, Extended, "fldl", "", "fstpt")
QV_X87_UNARY(FromSingle, float, Extended, "flds", "", "fstpt")
QV_X87_UNARY(ToDouble, Extended, double, "fldt", "", "fstpl")
QV_X87_UNARY(ToSingle, Extended, float, "fldt", "", "fstps")
#undef QV_X87_UNARY

template <typename T, typename Bits>
Bits BitsOf(T v) {
  Bits b;
  static_assert(sizeof b == sizeof v);
  std::memcpy(&b, &v, sizeof b);
  return b;
}

}  // namespace

Extended Add(Extended a, Extended b, unsigned& flags) {
  if (IsNormal(a) && IsNormal(b)) {
    const Extended r = AddBare(a, b);
    if (InsideRange(r)) {
      if (!SumIsExact(a, b, r)) flags |= kFpInexact;
      return r;
    }
  }
  return AddClearing(a, b, flags);
}

Extended Sub(Extended a, Extended b, unsigned& flags) {
  if (IsNormal(a) && IsNormal(b)) {
    const Extended r = SubBare(a, b);
    if (InsideRange(r)) {
      if (!SumIsExact(a, b, r)) flags |= kFpInexact;
      return r;
    }
  }
  return SubClearing(a, b, flags);
}

Extended Mul(Extended a, Extended b, unsigned& flags) {
  if (IsNormal(a) && IsNormal(b)) {
    const Extended r = MulBare(a, b);
    if (InsideRange(r)) {
      if (!ProductIsExact(a, b)) flags |= kFpInexact;
      return r;
    }
  }
  return MulClearing(a, b, flags);
}

Extended Div(Extended a, Extended b, unsigned& flags) {
  if (IsNormal(a) && IsNormal(b)) {
    const Extended r = DivBare(a, b);
    if (InsideRange(r)) {
      // a = r * b exactly: sa * 2^(ea - 63) = sr * sb * 2^(er + eb - 126).
      const int shift =
          a.BiasedExponent() - r.BiasedExponent() - b.BiasedExponent() + Extended::kBias + 63;
      if (!ProductEquals(r.significand, b.significand, a.significand, shift)) {
        flags |= kFpInexact;
      }
      return r;
    }
  }
  return DivClearing(a, b, flags);
}

Extended Sqrt(Extended a, unsigned& flags) {
  if (IsNormal(a) && !a.Negative()) {
    const Extended r = SqrtBare(a);
    // a = r * r exactly: sa * 2^(ea - 63) = sr * sr * 2^(2 er - 126).
    const int shift = a.BiasedExponent() - 2 * r.BiasedExponent() + Extended::kBias + 63;
    if (!ProductEquals(r.significand, r.significand, a.significand, shift)) {
      flags |= kFpInexact;
    }
    return r;
  }
  return SqrtClearing(a, flags);
}

Extended FromDouble(double d, unsigned& flags) {
  // A normal Double or a zero widens without raising anything.
  const auto bits = BitsOf<double, std::uint64_t>(d);
  const unsigned exponent = (bits >> 52) & 0x7ff;
  if ((exponent != 0 && exponent != 0x7ff) || (bits << 1) == 0) return FromDoubleBare(d);
  return FromDoubleClearing(d, flags);
}

Extended FromSingle(float f, unsigned& flags) {
  const auto bits = BitsOf<float, std::uint32_t>(f);
  const unsigned exponent = (bits >> 23) & 0xff;
  if ((exponent != 0 && exponent != 0xff) || (bits << 1) == 0) return FromSingleBare(f);
  return FromSingleClearing(f, flags);
}

// Whole numbers convert exactly, so the unit is not needed: the software backend's integer
// code gives the same bits.
Extended FromInt64(std::int64_t n) {
  return soft::FromInt64(n);
}

Extended FromUint64(std::uint64_t n) {
  return soft::FromUint64(n);
}

double ToDouble(Extended a, unsigned& flags) {
  // Inside the normal range of a Double only the 11 bits cut off can make it inexact; a value
  // that rounds up to the infinity overflows and takes the exact way.
  const int e = a.BiasedExponent() - Extended::kBias;
  if (IsNormal(a) && e >= -1022 && e <= 1023) {
    const double d = ToDoubleBare(a);
    if (((BitsOf<double, std::uint64_t>(d) >> 52) & 0x7ff) != 0x7ff) {
      if ((a.significand & 0x7ff) != 0) flags |= kFpInexact;
      return d;
    }
  }
  return ToDoubleClearing(a, flags);
}

float ToSingle(Extended a, unsigned& flags) {
  const int e = a.BiasedExponent() - Extended::kBias;
  if (IsNormal(a) && e >= -126 && e <= 127) {
    const float f = ToSingleBare(a);
    if (((BitsOf<float, std::uint32_t>(f) >> 23) & 0xff) != 0xff) {
      if ((a.significand & 0xFFFFFFFFFFull) != 0) flags |= kFpInexact;
      return f;
    }
  }
  return ToSingleClearing(a, flags);
}

Extended RoundToInteger(Extended a, unsigned& flags) {
  Extended r;
  std::uint16_t sw;
  asm volatile(
      "fnclex\n\t"
      "fldt %[a]\n\t"
      "frndint\n\t"
      "fstpt %[r]\n\t"
      "fnstsw %[sw]"
      : [r] "=m"(r), [sw] "=a"(sw)
      : [a] "m"(a)
      : "st");
  flags |= sw & kExceptionMask;
  return r;
}

Extended Scale(Extended a, int n, unsigned& flags) {
  Extended r;
  std::uint16_t sw;
  asm volatile(
      "fnclex\n\t"
      "fildl %[n]\n\t"
      "fldt %[a]\n\t"
      "fscale\n\t"
      "fstpt %[r]\n\t"
      "fstp %%st(0)\n\t"
      "fnstsw %[sw]"
      : [r] "=m"(r), [sw] "=a"(sw)
      : [a] "m"(a), [n] "m"(n)
      : "st", "st(1)");
  flags |= sw & kExceptionMask;
  return r;
}

Extended YLog2X(Extended y, Extended x, unsigned& flags) {
  Extended r;
  std::uint16_t sw;
  asm volatile(
      "fnclex\n\t"
      "fldt %[y]\n\t"
      "fldt %[x]\n\t"
      "fyl2x\n\t"
      "fstpt %[r]\n\t"
      "fnstsw %[sw]"
      : [r] "=m"(r), [sw] "=a"(sw)
      : [x] "m"(x), [y] "m"(y)
      : "st", "st(1)");
  flags |= sw & kExceptionMask;
  return r;
}

Extended Exp2M1(Extended x, unsigned& flags) {
  Extended r;
  std::uint16_t sw;
  asm volatile(
      "fnclex\n\t"
      "fldt %[x]\n\t"
      "f2xm1\n\t"
      "fstpt %[r]\n\t"
      "fnstsw %[sw]"
      : [r] "=m"(r), [sw] "=a"(sw)
      : [x] "m"(x)
      : "st");
  flags |= sw & kExceptionMask;
  return r;
}

void PartialTangent(Extended r, Extended& x, Extended& y, unsigned& flags) {
  Extended outX;
  Extended outY;
  std::uint16_t sw;
  // FPTAN leaves tan(r) in st(1) and 1 in st(0).
  asm volatile(
      "fnclex\n\t"
      "fldt %[r]\n\t"
      "fptan\n\t"
      "fstpt %[x]\n\t"
      "fstpt %[y]\n\t"
      "fnstsw %[sw]"
      : [x] "=m"(outX), [y] "=m"(outY), [sw] "=a"(sw)
      : [r] "m"(r)
      : "st", "st(1)");
  flags |= sw & kExceptionMask;
  x = outX;
  y = outY;
}

Extended RemainderQuarterPi(Extended a, unsigned& octant, unsigned& flags) {
  Extended r;
  std::uint16_t sw;
  // FPREM reduces by at most 63 binary places per pass and sets C2 while unfinished; the flags
  // are sticky over the passes. The last pass leaves the quotient's low bits in C0, C3, C1.
  asm volatile(
      "fnclex\n\t"
      "fldt %[p]\n\t"
      "fldt %[a]\n\t"
      "1:\n\t"
      "fprem\n\t"
      "fnstsw %%ax\n\t"
      "testw $0x400, %%ax\n\t"
      "jnz 1b\n\t"
      "fstpt %[r]\n\t"
      "fstp %%st(0)"
      : [r] "=m"(r), "=a"(sw)
      : [a] "m"(a), [p] "m"(kQuarterPi)
      : "st", "st(1)", "cc");
  octant = ((sw & kC0) ? 4u : 0u) | ((sw & kC3) ? 2u : 0u) | ((sw & kC1) ? 1u : 0u);
  flags |= sw & kExceptionMask;
  return r;
}

int Compare(Extended a, Extended b) {
  std::uint16_t sw;
  // FUCOM: C0 for a < b, C3 for equal, both with C2 when unordered (never here).
  asm volatile(
      "fldt %[b]\n\t"
      "fldt %[a]\n\t"
      "fucompp\n\t"
      "fnstsw %[sw]"
      : [sw] "=a"(sw)
      : [a] "m"(a), [b] "m"(b)
      : "st", "st(1)");
  if (sw & kC3) return 0;
  if (sw & kC0) return -1;
  return 1;
}

bool Initialise() {
  std::uint16_t cw = kControlWord;
  asm volatile("fninit\n\tfldcw %0" : : "m"(cw));
  std::uint16_t readBack = 0;
  asm volatile("fnstcw %0" : "=m"(readBack));
  if (readBack != kControlWord) return false;
  // The unit must keep the full 64-bit significand: 1 + 2^-63 is not 1.
  unsigned flags = 0;
  Extended one = FromInt64(1);
  Extended tiny = Extended::FromBits(Extended::kBias - 63, 0x8000000000000000ull);
  Extended sum = Add(one, tiny, flags);
  return sum.significand == 0x8000000000000001ull && flags == 0;
}

}  // namespace qv::x87
