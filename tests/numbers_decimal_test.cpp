// Reading typed digits as a Double: the edges of the range, zero, the limit on k, and a value
// where rounding the scaling to Extended first moves the last bit. Expected values were worked
// out with exact rational arithmetic.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include "console/numbers/decimal.h"

namespace qv {
namespace {

struct DecimalCase {
  const char* what;
  std::uint64_t n;  // the first 18 significant digits, padded to 18
  int k;
  bool overflow;
  double want;
};

const DecimalCase kDecimalCases[] = {
    {"zero", 0, 5, false, 0.0},
    {"zero with a huge exponent", 0, 32767, false, 0.0},
    {"1", 100000000000000000ull, -17, false, 1.0},
    {"0.1", 100000000000000000ull, -18, false, 0.1},
    {"3.4E38 fits a Double", 340000000000000000ull, 21, false, 0x1.ff933c78cdfadp+127},
    {"18 digits exact", 123456789012345678ull, 0, false, 0x1.b69b4ba630f35p+56},
    {"9.99999999999999999 rounds to 10", 999999999999999999ull, -17, false, 10.0},
    // The top of the range: the halfway point to 2^1024 is 1.797693134862315807937...e308.
    {"just below the halfway", 179769313486231580ull, 291, false,
     std::numeric_limits<double>::max()},
    {"just above the halfway", 179769313486231581ull, 291, true, 0},
    {"1E400", 100000000000000000ull, 383, true, 0},
    {"k beyond its limit still overflows", 100000000000000000ull, 32767, true, 0},
    // The bottom: denormals, and half the smallest one (2.4703282292062327e-324) as the edge.
    {"smallest normal", 222507385850720138ull, -325, false, 0x1p-1022},
    {"smallest denormal", 494065645841246540ull, -341, false, 0x1p-1074},
    {"above half the smallest denormal", 247032822920623280ull, -341, false, 0x1p-1074},
    {"below half the smallest denormal", 247032822920623270ull, -341, false, 0.0},
    {"1E-400", 100000000000000000ull, -417, false, 0.0},
    {"k below its limit is still zero", 999999999999999999ull, -32767, false, 0.0},
    // Correct rounding would give 0x1.d487f5744b1d5p+21: the product rounded to 64 bits lies
    // on the other side of the halfway point.
    {"last bit from the Extended scaling", 383820668178389431ull, -11, false,
     0x1.d487f5744b1d4p+21},
    {"another", 390952508593698167ull, -17, false, 0x1.f46b51697ed6ap+1},
};

TEST(DecimalToDouble, EdgesOfTheRange) {
  for (const DecimalCase& c : kDecimalCases) {
    SCOPED_TRACE(c.what);
    const DecimalResult r = DecimalToDouble(c.n, c.k);
    EXPECT_EQ(c.overflow, r.overflow);
    // The integer shortcut gives what the steps through the backend give.
    const DecimalResult steps = detail::DecimalToDoubleThroughBackend(c.n, c.k);
    EXPECT_EQ(steps.overflow, r.overflow);
    EXPECT_EQ(std::bit_cast<std::uint64_t>(steps.value), std::bit_cast<std::uint64_t>(r.value));
    if (!c.overflow) {
      EXPECT_EQ(std::bit_cast<std::uint64_t>(c.want), std::bit_cast<std::uint64_t>(r.value))
          << std::hexfloat << r.value;
    }
  }
}

TEST(ScaleByPowerOfTen, ExactPowersZeroAndSign) {
  // 10^27 is the largest exact power: 1 * 10^27 reads back exactly.
  const Extended one = Extended::FromBits(0x3fff, 0x8000000000000000ull);
  EXPECT_EQ(1e27, StoreDouble(ScaleByPowerOfTen(one, 27)));
  EXPECT_EQ(1e22, StoreDouble(ScaleByPowerOfTen(one, 22)));
  // Zero stays zero at both ends of the range.
  EXPECT_TRUE(ScaleByPowerOfTen(Extended{}, 346).IsZero());
  EXPECT_TRUE(ScaleByPowerOfTen(Extended{}, -346).IsZero());
  // The sign of x is kept.
  EXPECT_TRUE(ScaleByPowerOfTen(one.Negated(), 5).Negative());
  EXPECT_EQ(-100000.0, StoreDouble(ScaleByPowerOfTen(one.Negated(), 5)));
}

}  // namespace
}  // namespace qv
