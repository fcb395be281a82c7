/*
 * Builds each reference result by copying operands into memory images, running one asm block on
 * them and copying the image back into an Extended, or returning the stored double or float
 * directly. Where a function takes `flags`, new exception bits are ORed in, so the caller must
 * start from zero to see one operation alone. Each block loads the control word itself and does
 * not restore the former one, and pops whatever it pushed. QV_TEST_HAVE_X87 tells the including
 * tests whether these functions exist.
 */
#pragma once
// The host's x87 as an oracle for the software backend: each operation is the one instruction,
// run on operands loaded from memory (so the compiler cannot fold it), with the control word
// 037F (64-bit significand, nearest-even, every exception masked), the status flags cleared
// before and read after. Independent of the program's own x87 backend on purpose.

#if defined(__x86_64__) || defined(__i386__)
#define QV_TEST_HAVE_X87 1

#include <cstdint>
#include <cstring>

#include "console/numbers/extended.h"

namespace qv::oracle {

// The x87 reads and writes only the first ten bytes; the other six pad to the alignment and carry
// no value, so Unpack ignores them.
struct alignas(16) Ten {
  unsigned char bytes[16];
};

// The significand comes first because x86 is little-endian: 1.0 (3fff:8000000000000000) becomes
// seven 00 bytes, then 80, ff, 3f. `Ten t{}` zeroes the padding.
inline Ten Pack(Extended a) {
  Ten t{};
  std::memcpy(t.bytes, &a.significand, 8);
  std::memcpy(t.bytes + 8, &a.signExponent, 2);
  return t;
}

inline Extended Unpack(const Ten& t) {
  Extended a;
  std::memcpy(&a.significand, t.bytes, 8);
  std::memcpy(&a.signExponent, t.bytes + 8, 2);
  return a;
}

// A named object rather than a literal, because FLDCW takes its operand only from memory.
inline constexpr std::uint16_t kControlWord = 0x037f;
// Keeps the six exception bits of the status word, invalid in bit 0 up to inexact in bit 5.
// Condition codes and the stack top are dropped: 0x0220 (C1 and inexact) gives 0x20.
inline constexpr unsigned kFlagMask = 0x3f;

// The 80-bit loads and the 80-bit store raise no numeric exceptions, so the flags are those of
// `insn` alone. b is loaded first to end up below a; after the result is popped, `fstp %st(0)`
// discards b, without which each call would leak a stack register.
#define QV_ORACLE_BINARY(Name, insn)                                        \
  inline Extended Name(Extended a, Extended b, unsigned& flags) {           \
    const Ten x = Pack(a), y = Pack(b);                                     \
    Ten r;                                                                  \
    std::uint16_t sw;                                                       \
    asm volatile("fldcw %[cw]\n\tfnclex\n\tfldt %[y]\n\tfldt %[x]\n\t" insn \
                 "\n\tfstpt %[r]\n\tfstp %%st(0)\n\tfnstsw %[sw]"           \
                 : [r] "=m"(r), [sw] "=m"(sw)                               \
                 : [x] "m"(x), [y] "m"(y), [cw] "m"(kControlWord)           \
                 : "st", "st(1)");                                          \
    flags |= sw & kFlagMask;                                                \
    return Unpack(r);                                                       \
  }

// st(0) = a, st(1) = b; the result replaces st(0).
QV_ORACLE_BINARY(Add, "fadd %%st(1), %%st")
QV_ORACLE_BINARY(Sub, "fsub %%st(1), %%st")
QV_ORACLE_BINARY(Mul, "fmul %%st(1), %%st")
QV_ORACLE_BINARY(Div, "fdiv %%st(1), %%st")
#undef QV_ORACLE_BINARY

#define QV_ORACLE_UNARY(Name, insn)                                                             \
  inline Extended Name(Extended a, unsigned& flags) {                                           \
    const Ten x = Pack(a);                                                                      \
    Ten r;                                                                                      \
    std::uint16_t sw;                                                                           \
    asm volatile("fldcw %[cw]\n\tfnclex\n\tfldt %[x]\n\t" insn "\n\tfstpt %[r]\n\tfnstsw %[sw]" \
                 : [r] "=m"(r), [sw] "=m"(sw)                                                   \
                 : [x] "m"(x), [cw] "m"(kControlWord)                                           \
                 : "st");                                                                       \
    flags |= sw & kFlagMask;                                                                    \
    return Unpack(r);                                                                           \
  }

QV_ORACLE_UNARY(Sqrt, "fsqrt")
QV_ORACLE_UNARY(RoundToInteger, "frndint")
QV_ORACLE_UNARY(Exp2M1, "f2xm1")
#undef QV_ORACLE_UNARY

inline Extended FromDouble(double d, unsigned& flags) {
  Ten r;
  std::uint16_t sw;
  // The load does the work here: widening is exact, but a signalling NaN raises invalid and a
  // denormal raises the denormal flag.
  asm volatile("fldcw %[cw]\n\tfnclex\n\tfldl %[d]\n\tfstpt %[r]\n\tfnstsw %[sw]"
               : [r] "=m"(r), [sw] "=m"(sw)
               : [d] "m"(d), [cw] "m"(kControlWord)
               : "st");
  flags |= sw & kFlagMask;
  return Unpack(r);
}

inline Extended FromSingle(float f, unsigned& flags) {
  Ten r;
  std::uint16_t sw;
  // The smallest denormal, 2^-149, comes out as a normal number with biased exponent 16383 - 149 =
  // 16234, and sets flag 0x02.
  asm volatile("fldcw %[cw]\n\tfnclex\n\tflds %[f]\n\tfstpt %[r]\n\tfnstsw %[sw]"
               : [r] "=m"(r), [sw] "=m"(sw)
               : [f] "m"(f), [cw] "m"(kControlWord)
               : "st");
  flags |= sw & kFlagMask;
  return Unpack(r);
}

inline Extended FromInt64(std::int64_t n) {
  Ten r;
  // No status is read, since a 64-bit significand holds every int64 exactly; INT64_MIN becomes
  // c03e:8000000000000000.
  asm volatile("fldcw %[cw]\n\tfildll %[n]\n\tfstpt %[r]"
               : [r] "=m"(r)
               : [n] "m"(n), [cw] "m"(kControlWord)
               : "st");
  return Unpack(r);
}

inline double ToDouble(Extended a, unsigned& flags) {
  const Ten x = Pack(a);
  double d;
  std::uint16_t sw;
  // The store does the rounding, so the status must be read after it. 1 + 2^-53
  // (3fff:8000000000000400) is a tie, goes to the even 1.0 and sets inexact, 0x20.
  asm volatile("fldcw %[cw]\n\tfnclex\n\tfldt %[x]\n\tfstpl %[d]\n\tfnstsw %[sw]"
               : [d] "=m"(d), [sw] "=m"(sw)
               : [x] "m"(x), [cw] "m"(kControlWord)
               : "st");
  flags |= sw & kFlagMask;
  return d;
}

inline float ToSingle(Extended a, unsigned& flags) {
  const Ten x = Pack(a);
  float f;
  std::uint16_t sw;
  // Rounds once, straight from 64 to 24 significant bits; going through a double could round
  // twice. 2^128 stores infinity with overflow and inexact, 0x28.
  asm volatile("fldcw %[cw]\n\tfnclex\n\tfldt %[x]\n\tfstps %[f]\n\tfnstsw %[sw]"
               : [f] "=m"(f), [sw] "=m"(sw)
               : [x] "m"(x), [cw] "m"(kControlWord)
               : "st");
  flags |= sw & kFlagMask;
  return f;
}

inline Extended Scale(Extended a, int n, unsigned& flags) {
  const Ten x = Pack(a);
  Ten r;
  std::uint16_t sw;
  // FSCALE takes the exponent from st(1), so n is loaded first, exactly, as an integer. It stays
  // there afterwards and needs its own pop. Scale(3, 4) gives 3 * 2^4 = 48.
  asm volatile(
      "fldcw %[cw]\n\tfnclex\n\tfildl %[n]\n\tfldt %[x]\n\tfscale\n\tfstpt %[r]\n\t"
      "fstp %%st(0)\n\tfnstsw %[sw]"
      : [r] "=m"(r), [sw] "=m"(sw)
      : [x] "m"(x), [n] "m"(n), [cw] "m"(kControlWord)
      : "st", "st(1)");
  flags |= sw & kFlagMask;
  return Unpack(r);
}

// st(1) * log2(st(0)), popped once.
inline Extended YLog2X(Extended y, Extended x, unsigned& flags) {
  const Ten ty = Pack(y), tx = Pack(x);
  Ten r;
  std::uint16_t sw;
  // FYL2X itself pops one operand, so the store of the result empties the stack and no further pop
  // is needed. YLog2X(3, 8) gives 3 * 3 = 9.
  asm volatile(
      "fldcw %[cw]\n\tfnclex\n\tfldt %[y]\n\tfldt %[x]\n\tfyl2x\n\tfstpt %[r]\n\t"
      "fnstsw %[sw]"
      : [r] "=m"(r), [sw] "=m"(sw)
      : [x] "m"(tx), [y] "m"(ty), [cw] "m"(kControlWord)
      : "st", "st(1)");
  flags |= sw & kFlagMask;
  return Unpack(r);
}

// FPTAN leaves tan(r) in st(1) and pushes 1 (the x of the pair).
inline void PartialTangent(Extended r, Extended& x, Extended& y, unsigned& flags) {
  const Ten tr = Pack(r);
  Ten tx, ty;
  std::uint16_t sw;
  // |r| must be below 2^63: beyond that FPTAN sets C2 and pushes nothing, and the second store
  // would find no value. x lies on top, so it is stored before y.
  asm volatile(
      "fldcw %[cw]\n\tfnclex\n\tfldt %[r]\n\tfptan\n\tfstpt %[x]\n\tfstpt %[y]\n\t"
      "fnstsw %[sw]"
      : [x] "=m"(tx), [y] "=m"(ty), [sw] "=m"(sw)
      : [r] "m"(tr), [cw] "m"(kControlWord)
      : "st", "st(1)");
  flags |= sw & kFlagMask;
  x = Unpack(tx);
  y = Unpack(ty);
}

// FPREM until C2 clears; the last step's C0, C3, C1 are the quotient's low three bits.
inline Extended RemainderQuarterPi(Extended a, unsigned& octant, unsigned& flags) {
  const Ten ta = Pack(a), tp = Pack(kQuarterPi);
  Ten r;
  std::uint16_t sw;
  // One FPREM lowers the exponent difference by at most 63, hence the loop on C2 (0x400). The
  // exception bits are sticky, so clearing once before the loop gathers those of all steps. AX
  // keeps the last status across the stores.
  asm volatile(
      "fldcw %[cw]\n\tfnclex\n\tfldt %[p]\n\tfldt %[a]\n"
      "1:\n\tfprem\n\tfnstsw %%ax\n\ttestw $0x400, %%ax\n\tjnz 1b\n\t"
      "fstpt %[r]\n\tfstp %%st(0)\n\tmovw %%ax, %[sw]"
      : [r] "=m"(r), [sw] "=m"(sw)
      : [a] "m"(ta), [p] "m"(tp), [cw] "m"(kControlWord)
      : "ax", "st", "st(1)", "cc");
  flags |= sw & kFlagMask;
  // C0 is worth 4, C3 2 and C1 1. For a = 5.5 * pi/4 the truncated quotient is 5, so C0 and C1 are
  // set and the octant is 4 + 0 + 1 = 5; a quotient of 13 gives 5 too.
  octant = ((sw >> 8) & 1) << 2 | ((sw >> 14) & 1) << 1 | ((sw >> 9) & 1);
  return Unpack(r);
}

}  // namespace qv::oracle

#else
// Defined as 0 rather than left undefined, so that tests can use it directly in `#if` and drop
// their bodies.
#define QV_TEST_HAVE_X87 0
#endif
