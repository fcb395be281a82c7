// The power function and the trigonometric functions, built on the backend primitives alone so
// that both backends give the same bits. Inside them overflow, underflow and inexact results are
// masked; they raise their own argument errors, and an invalid operation or a division by zero
// of a primitive still ends the program.
#include "console/numbers/functions.h"

#include "console/numbers/extended.h"
#include "console/run_error.h"

namespace qv {

namespace {

constexpr unsigned kStillEnabled = kFpInvalid | kFpZeroDivide;

// Zero or a denormal: the functions treat both as their special first case.
bool ZeroOrDenormal(Extended x) {
  return x.BiasedExponent() == 0;
}

// 2^k as an Extended, for the range tests.
constexpr Extended PowerOfTwo(int k) {
  return Extended::FromBits(static_cast<std::uint16_t>(Extended::kBias + k), 0x8000000000000000ull);
}

// 32767.5: beyond it 2^z leaves every format.
constexpr Extended kPowerLimit = Extended::FromBits(Extended::kBias + 14, 0xFFFF000000000000ull);

// Whole number checks on an exponent: |y| below 2^64 and no fraction bits. `odd` tells the
// parity of a whole y.
bool WholeExponent(Extended y, bool& odd) {
  int e = y.BiasedExponent() - Extended::kBias;  // y is not zero here
  if (e < 0 || e > 63) return false;
  int fractionBits = 63 - e;
  if (fractionBits > 0 && (y.significand << (64 - fractionBits)) != 0) return false;
  odd = ((y.significand >> fractionBits) & 1) != 0;
  return true;
}

}  // namespace

Extended Power(Extended x, Extended y) {
  const Extended one = fp::FromInt64(1);
  if (y.IsZero()) return one;
  if (ZeroOrDenormal(x)) {
    if (y.Negative()) RaiseRunError(kIllegalFunctionCall);
    return fp::FromInt64(0);
  }
  bool negate = false;
  if (x.Negative()) {
    bool odd = false;
    if (!WholeExponent(y, odd)) RaiseRunError(kIllegalFunctionCall);
    negate = odd;
  }
  unsigned flags = 0;
  Extended z = fp::YLog2X(y, x.Abs(), flags);
  CheckFlags(flags & kStillEnabled);
  if (fp::Compare(z.Abs(), kPowerLimit) >= 0) {
    if (!z.Negative()) RaiseRunError(kOverflowError);
    Extended zero = fp::FromInt64(0);
    return negate ? zero.Negated() : zero;
  }
  Extended n = fp::RoundToInteger(z, flags);
  Extended f = fp::Sub(z, n, flags);  // exact: |f| <= 1/2
  Extended t = fp::Exp2M1(f.Abs(), flags);
  Extended u = fp::Add(one, t, flags);
  if (f.Negative() && !f.IsZero()) u = fp::Div(one, u, flags);
  CheckFlags(flags & kStillEnabled);
  // n is a whole number below 32768 in magnitude: read it off the significand.
  int shift = 63 - (n.BiasedExponent() - Extended::kBias);
  int whole = n.IsZero() ? 0 : static_cast<int>(n.significand >> shift);
  if (n.Negative()) whole = -whole;
  unsigned scaleFlags = 0;
  Extended result = fp::Scale(u, whole, scaleFlags);
  // 2^z may pass the Extended range only for bases far outside the Double range; an infinity
  // must not go on as a number.
  CheckFlags(scaleFlags & (kStillEnabled | kFpOverflow));
  return negate ? result.Negated() : result;
}

namespace {

enum class Trig { kSine, kCosine, kTangent };

Extended Trigonometric(Extended x, Trig which) {
  if (ZeroOrDenormal(x)) return which == Trig::kCosine ? fp::FromInt64(1) : x;
  Extended a = x.Abs();
  if (fp::Compare(a, PowerOfTwo(31)) > 0) RaiseRunError(kIllegalFunctionCall);

  unsigned flags = 0;
  unsigned octant = 0;
  Extended r = fp::RemainderQuarterPi(a, octant, flags);
  if (octant & 1) r = fp::Sub(kQuarterPi, r, flags);  // exact
  Extended px;
  Extended py;
  fp::PartialTangent(r, px, py, flags);

  // Numerators of the sine and the cosine by octant.
  Extended s;
  Extended c;
  switch (octant & 7) {
    case 0:
      s = py;
      c = px;
      break;
    case 1:
      s = px;
      c = py;
      break;
    case 2:
      s = px;
      c = py.Negated();
      break;
    case 3:
      s = py;
      c = px.Negated();
      break;
    case 4:
      s = py.Negated();
      c = px.Negated();
      break;
    case 5:
      s = px.Negated();
      c = py.Negated();
      break;
    case 6:
      s = px.Negated();
      c = py;
      break;
    default:
      s = py.Negated();
      c = px;
      break;
  }

  Extended result;
  if (which == Trig::kTangent) {
    result = fp::Div(s, c, flags);
  } else {
    Extended norm = fp::Sqrt(fp::Add(fp::Mul(px, px, flags), fp::Mul(py, py, flags), flags), flags);
    result = fp::Div(which == Trig::kSine ? s : c, norm, flags);
  }
  CheckFlags(flags & kStillEnabled);
  if (x.Negative() && which != Trig::kCosine) result = result.Negated();
  return result;
}

}  // namespace

Extended Sine(Extended x) {
  return Trigonometric(x, Trig::kSine);
}
Extended Cosine(Extended x) {
  return Trigonometric(x, Trig::kCosine);
}
Extended Tangent(Extended x) {
  return Trigonometric(x, Trig::kTangent);
}

}  // namespace qv
