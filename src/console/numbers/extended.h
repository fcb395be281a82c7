#pragma once
// Extended: the 80-bit double-extended format (sign, 15-bit exponent biased by 16383, 64-bit
// significand with an explicit leading bit). Every intermediate value of a calculation is one.
//
// Two backends implement the same primitives: `x87` (the host's unit, x86 only) and `soft`
// (integer arithmetic only). `fp` names the one this build uses. Each primitive rounds to the
// 64-bit significand, to nearest with ties to even, and ORs the exception flags it raised into
// `flags` (x87 status-word layout); it never throws. The operators and functions below the
// backends turn enabled exceptions (invalid operation, division by zero, overflow) into
// run-time errors; underflow, denormal operands and inexact results never report.

#include <compare>
#include <cstdint>

#include "build_config.h"

namespace qv {

enum FpFlag : unsigned {
  kFpInvalid = 0x01,
  kFpDenormal = 0x02,
  kFpZeroDivide = 0x04,
  kFpOverflow = 0x08,
  kFpUnderflow = 0x10,
  kFpInexact = 0x20,
};

struct Extended {
  std::uint64_t significand = 0;   // bit 63 is the explicit leading bit
  std::uint16_t signExponent = 0;  // bit 15: sign; bits 0-14: exponent biased by 16383

  static constexpr int kBias = 16383;
  static constexpr Extended FromBits(std::uint16_t signExp, std::uint64_t sig) {
    return Extended{sig, signExp};
  }
  constexpr bool Negative() const { return (signExponent & 0x8000) != 0; }
  constexpr int BiasedExponent() const { return signExponent & 0x7fff; }
  constexpr bool IsZero() const { return BiasedExponent() == 0 && significand == 0; }
  constexpr Extended Abs() const {
    return Extended{significand, std::uint16_t(signExponent & 0x7fff)};
  }
  constexpr Extended Negated() const {
    return Extended{significand, std::uint16_t(signExponent ^ 0x8000)};
  }
};

// Whether a is a normal number: exponent neither 0 nor all ones, leading bit set.
constexpr bool IsNormal(Extended a) {
  return static_cast<unsigned>(a.BiasedExponent() - 1) < 0x7ffeu && (a.significand >> 63) != 0;
}

// The same bits (unlike ==, which compares values: +0 equals -0).
constexpr bool SameBits(Extended a, Extended b) {
  return a.significand == b.significand && a.signExponent == b.signExponent;
}

// The primitives every backend provides. Declared once per backend namespace.
#define QV_EXTENDED_PRIMITIVES                                                                 \
  Extended Add(Extended a, Extended b, unsigned& flags);                                       \
  Extended Sub(Extended a, Extended b, unsigned& flags);                                       \
  Extended Mul(Extended a, Extended b, unsigned& flags);                                       \
  Extended Div(Extended a, Extended b, unsigned& flags);                                       \
  /* A negative operand raises invalid operation. */                                           \
  Extended Sqrt(Extended a, unsigned& flags);                                                  \
  /* Exact widening (a denormal operand sets kFpDenormal). */                                  \
  Extended FromDouble(double d, unsigned& flags);                                              \
  Extended FromSingle(float f, unsigned& flags);                                               \
  Extended FromInt64(std::int64_t n);                                                          \
  Extended FromUint64(std::uint64_t n);                                                        \
  /* Storing: round to 53 or 24 bits (denormals below the normal range); a result too large */ \
  /* sets kFpOverflow and gives an infinity. */                                                \
  double ToDouble(Extended a, unsigned& flags);                                                \
  float ToSingle(Extended a, unsigned& flags);                                                 \
  /* Round to a whole number, ties to even (FRNDINT). */                                       \
  Extended RoundToInteger(Extended a, unsigned& flags);                                        \
  /* a * 2^n, exact unless it leaves the range (FSCALE). */                                    \
  Extended Scale(Extended a, int n, unsigned& flags);                                          \
  /* y * log2(x) for x > 0, rounded once (FYL2X). */                                           \
  Extended YLog2X(Extended y, Extended x, unsigned& flags);                                    \
  /* 2^x - 1 for |x| <= 1 (F2XM1). */                                                          \
  Extended Exp2M1(Extended x, unsigned& flags);                                                \
  /* A pair with y / x = tan(r) for 0 <= r <= the Extended nearest pi/4 (FPTAN). */            \
  void PartialTangent(Extended r, Extended& x, Extended& y, unsigned& flags);                  \
  /* Exact a - q * P for a >= 0, P the Extended nearest pi/4, 0 <= result < P (FPREM, */       \
  /* repeated to completion); `octant` gets q mod 8. a must be at most 2^63. */                \
  Extended RemainderQuarterPi(Extended a, unsigned& octant, unsigned& flags);                  \
  /* -1, 0, 1 for less, equal, greater (+0 equals -0). */                                      \
  int Compare(Extended a, Extended b);

#if QV_HOST_HAS_X87
namespace x87 {
QV_EXTENDED_PRIMITIVES
// Sets the unit's control word: 64-bit significand, nearest-even, exceptions masked (they are
// tested as flags). False when the unit does not compute as it must (no usable x87).
bool Initialise();
}  // namespace x87
#endif

namespace soft {
QV_EXTENDED_PRIMITIVES
bool Initialise();
}  // namespace soft

#undef QV_EXTENDED_PRIMITIVES

#if QV_BACKEND_SOFT
namespace fp = soft;
#else
namespace fp = x87;
#endif

// The Extended nearest pi/4: significand C90FDAA22168C235 (slightly above pi/4).
inline constexpr Extended kQuarterPi = Extended::FromBits(0x3ffe, 0xC90FDAA22168C235ull);

// ---- The program's arithmetic: flags become run-time errors. ----

// Raises the run-time error for `flags` (invalid operation decides over the others:
// 6 "Overflow"; division by zero 11; overflow 6). Returns when no enabled flag is set.
void CheckFlags(unsigned flags);

Extended Widen(double d);
Extended Widen(float f);
Extended Widen(int n);

Extended operator+(Extended a, Extended b);
Extended operator-(Extended a, Extended b);
Extended operator*(Extended a, Extended b);
Extended operator/(Extended a, Extended b);
Extended operator-(Extended a);

bool operator==(Extended a, Extended b);
std::strong_ordering operator<=>(Extended a, Extended b);

// Storing into a variable: error 6 "Overflow" when the value does not fit.
double StoreDouble(Extended a);
float StoreSingle(Extended a);

// Square root: error 5 "Illegal function call" below zero.
Extended SquareRoot(Extended a);

}  // namespace qv
