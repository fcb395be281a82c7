#pragma once
// The power function and sine, cosine and tangent, built on the Extended primitives alone so that
// every backend gives the same bits.

#include "console/numbers/extended.h"

namespace qv {

// x^y by the power function's steps (y*log2|x|, rounding, 2^f - 1, scaling).
// Error 5 for a negative base with a non-whole exponent or a zero base with a negative one;
// error 6 when y*log2|x| >= 32767.5.
Extended Power(Extended x, Extended y);

// Sine, cosine and tangent of radians, by exact reduction with the Extended nearest pi/4.
// Error 5 above 2^31 in magnitude; the tangent with a zero cosine numerator is error 11.
Extended Sine(Extended x);
Extended Cosine(Extended x);
Extended Tangent(Extended x);

}  // namespace qv
