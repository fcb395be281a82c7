// The program's arithmetic over the backend primitives: each enabled exception the primitive
// raised becomes the run-time error the program ends with.
#include "console/numbers/extended.h"

#include "console/run_error.h"

namespace qv {

void CheckFlags(unsigned flags) {
  // An invalid operation reports as "Overflow", ahead of a division by zero raised with it.
  if (flags & kFpInvalid) RaiseRunError(kOverflowError);
  if (flags & kFpZeroDivide) RaiseRunError(kDivisionByZero);
  if (flags & kFpOverflow) RaiseRunError(kOverflowError);
}

Extended Widen(double d) {
  unsigned flags = 0;  // widening is exact; a denormal operand is masked
  return fp::FromDouble(d, flags);
}

Extended Widen(float f) {
  unsigned flags = 0;
  return fp::FromSingle(f, flags);
}

Extended Widen(int n) {
  return fp::FromInt64(n);
}

Extended operator+(Extended a, Extended b) {
  unsigned flags = 0;
  Extended r = fp::Add(a, b, flags);
  CheckFlags(flags);
  return r;
}

Extended operator-(Extended a, Extended b) {
  unsigned flags = 0;
  Extended r = fp::Sub(a, b, flags);
  CheckFlags(flags);
  return r;
}

Extended operator*(Extended a, Extended b) {
  unsigned flags = 0;
  Extended r = fp::Mul(a, b, flags);
  CheckFlags(flags);
  return r;
}

Extended operator/(Extended a, Extended b) {
  unsigned flags = 0;
  Extended r = fp::Div(a, b, flags);
  CheckFlags(flags);
  return r;
}

// Changing the sign is exact and raises nothing (FCHS).
Extended operator-(Extended a) {
  return a.Negated();
}

bool operator==(Extended a, Extended b) {
  return fp::Compare(a, b) == 0;
}

std::strong_ordering operator<=>(Extended a, Extended b) {
  int c = fp::Compare(a, b);
  if (c < 0) return std::strong_ordering::less;
  if (c > 0) return std::strong_ordering::greater;
  return std::strong_ordering::equal;
}

double StoreDouble(Extended a) {
  unsigned flags = 0;
  double d = fp::ToDouble(a, flags);
  CheckFlags(flags);
  return d;
}

float StoreSingle(Extended a) {
  unsigned flags = 0;
  float f = fp::ToSingle(a, flags);
  CheckFlags(flags);
  return f;
}

Extended SquareRoot(Extended a) {
  // -0 is not below zero: its root is -0.
  if (a.Negative() && !a.IsZero()) RaiseRunError(kIllegalFunctionCall);
  unsigned flags = 0;
  Extended r = fp::Sqrt(a, flags);
  CheckFlags(flags);
  return r;
}

}  // namespace qv
