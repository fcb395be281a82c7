#pragma once
// What the calculators' formulas are written with: the inputs, gPi and the powers, as Extended
// values. Inputs, gPi and constants enter widened exactly.

#include <cstddef>

#include "console/numbers/extended.h"
#include "console/numbers/functions.h"
#include "shell/shell.h"

namespace qv::calc {

inline Extended In(const CalcInputs& v, std::size_t slot) {
  return Widen(v.input.at(slot));
}
inline Extended Pi(const CalcInputs& v) {
  return Widen(v.gPi);
}
// x^2 and x^3 are the power function, never products: its rounding shows in the results.
inline Extended Squared(Extended x) {
  return Power(x, Widen(2));
}
inline Extended Cubed(Extended x) {
  return Power(x, Widen(3));
}
// A value held in a Double variable on its way: rounded to a Double, then widened again.
inline Extended AsDouble(Extended x) {
  return Widen(StoreDouble(x));
}

}  // namespace qv::calc
