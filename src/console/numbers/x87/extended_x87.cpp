// The x87 Extended backend. Every primitive is one asm statement that clears the status word,
// loads its operands from memory, runs the unit's instruction, stores the 80-bit result and reads
// the status word back. Going through memory keeps the compiler from folding, reordering or
// keeping a value in a register across the flag test; the exceptions stay masked so a fault
// shows only as a flag.
#include <cstdint>

#include "console/numbers/extended.h"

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

}  // namespace

Extended Add(Extended a, Extended b, unsigned& flags) {
  Extended r;
  std::uint16_t sw;
  asm volatile(
      "fnclex\n\t"
      "fldt %[b]\n\t"
      "fldt %[a]\n\t"
      "fadd %%st(1), %%st\n\t"
      "fstpt %[r]\n\t"
      "fstp %%st(0)\n\t"
      "fnstsw %[sw]"
      : [r] "=m"(r), [sw] "=a"(sw)
      : [a] "m"(a), [b] "m"(b)
      : "st", "st(1)");
  flags |= sw & kExceptionMask;
  return r;
}

Extended Sub(Extended a, Extended b, unsigned& flags) {
  Extended r;
  std::uint16_t sw;
  // With the destination st(0) the AT&T operand order is the plain one: st = st - st(1).
  asm volatile(
      "fnclex\n\t"
      "fldt %[b]\n\t"
      "fldt %[a]\n\t"
      "fsub %%st(1), %%st\n\t"
      "fstpt %[r]\n\t"
      "fstp %%st(0)\n\t"
      "fnstsw %[sw]"
      : [r] "=m"(r), [sw] "=a"(sw)
      : [a] "m"(a), [b] "m"(b)
      : "st", "st(1)");
  flags |= sw & kExceptionMask;
  return r;
}

Extended Mul(Extended a, Extended b, unsigned& flags) {
  Extended r;
  std::uint16_t sw;
  asm volatile(
      "fnclex\n\t"
      "fldt %[b]\n\t"
      "fldt %[a]\n\t"
      "fmul %%st(1), %%st\n\t"
      "fstpt %[r]\n\t"
      "fstp %%st(0)\n\t"
      "fnstsw %[sw]"
      : [r] "=m"(r), [sw] "=a"(sw)
      : [a] "m"(a), [b] "m"(b)
      : "st", "st(1)");
  flags |= sw & kExceptionMask;
  return r;
}

Extended Div(Extended a, Extended b, unsigned& flags) {
  Extended r;
  std::uint16_t sw;
  asm volatile(
      "fnclex\n\t"
      "fldt %[b]\n\t"
      "fldt %[a]\n\t"
      "fdiv %%st(1), %%st\n\t"
      "fstpt %[r]\n\t"
      "fstp %%st(0)\n\t"
      "fnstsw %[sw]"
      : [r] "=m"(r), [sw] "=a"(sw)
      : [a] "m"(a), [b] "m"(b)
      : "st", "st(1)");
  flags |= sw & kExceptionMask;
  return r;
}

Extended Sqrt(Extended a, unsigned& flags) {
  Extended r;
  std::uint16_t sw;
  asm volatile(
      "fnclex\n\t"
      "fldt %[a]\n\t"
      "fsqrt\n\t"
      "fstpt %[r]\n\t"
      "fnstsw %[sw]"
      : [r] "=m"(r), [sw] "=a"(sw)
      : [a] "m"(a)
      : "st");
  flags |= sw & kExceptionMask;
  return r;
}

Extended FromDouble(double d, unsigned& flags) {
  Extended r;
  std::uint16_t sw;
  asm volatile(
      "fnclex\n\t"
      "fldl %[d]\n\t"
      "fstpt %[r]\n\t"
      "fnstsw %[sw]"
      : [r] "=m"(r), [sw] "=a"(sw)
      : [d] "m"(d)
      : "st");
  flags |= sw & kExceptionMask;
  return r;
}

Extended FromSingle(float f, unsigned& flags) {
  Extended r;
  std::uint16_t sw;
  asm volatile(
      "fnclex\n\t"
      "flds %[f]\n\t"
      "fstpt %[r]\n\t"
      "fnstsw %[sw]"
      : [r] "=m"(r), [sw] "=a"(sw)
      : [f] "m"(f)
      : "st");
  flags |= sw & kExceptionMask;
  return r;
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
  double d;
  std::uint16_t sw;
  asm volatile(
      "fnclex\n\t"
      "fldt %[a]\n\t"
      "fstpl %[d]\n\t"
      "fnstsw %[sw]"
      : [d] "=m"(d), [sw] "=a"(sw)
      : [a] "m"(a)
      : "st");
  flags |= sw & kExceptionMask;
  return d;
}

float ToSingle(Extended a, unsigned& flags) {
  float f;
  std::uint16_t sw;
  asm volatile(
      "fnclex\n\t"
      "fldt %[a]\n\t"
      "fstps %[f]\n\t"
      "fnstsw %[sw]"
      : [f] "=m"(f), [sw] "=a"(sw)
      : [a] "m"(a)
      : "st");
  flags |= sw & kExceptionMask;
  return f;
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
