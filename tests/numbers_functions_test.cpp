// The power function, square root and the trigonometric functions at their edges: the special
// first cases, the argument errors, and the results a user sees for the program's own inputs.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>

#include "console/numbers/extended.h"
#include "console/numbers/functions.h"
#include "console/run_error.h"

namespace qv {
namespace {

constexpr std::uint64_t kTop = 0x8000000000000000ull;
constexpr Extended Bits(std::uint16_t se, std::uint64_t sig) {
  return Extended::FromBits(se, sig);
}

// The error number a call ends with, or 0 when it returns.
int ErrorOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const RunError& e) {
    return e.Number();
  }
  return 0;
}

void ExpectBits(Extended want, Extended got) {
  EXPECT_TRUE(SameBits(want, got))
      << std::hex << "want " << want.signExponent << ":" << want.significand << " got "
      << got.signExponent << ":" << got.significand;
}

struct PowerCase {
  const char* what;
  double x, y;
  double stored;  // the result stored into a Double
};

// Results a Double holds exactly come out exact once stored, whatever the rounding of y*log2 x.
const PowerCase kExactPowers[] = {
    {"(-2)^3", -2, 3, -8},
    {"(-2)^2", -2, 2, 4},
    {"0^2", 0, 2, 0},
    {"-0^3", -0.0, 3, 0},
    {"3^2", 3, 2, 9},
    {"12^3", 12, 3, 1728},
    {"2.5^2", 2.5, 2, 6.25},
    {"x^0", 12345.678, 0, 1},
    {"0^0", 0, 0, 1},
    {"(-3)^0", -3, 0, 1},
    {"1^3", 1, 3, 1},
    {"2^-1", 2, -1, 0.5},
    {"(-2)^-3", -2, -3, -0.125},
    {"4^0.5", 4, 0.5, 2},
    {"2^1000", 2, 1000, 0x1p1000},
    {"0.5^3", 0.5, 3, 0.125},
    {"1024^3", 1024, 3, 1073741824.0},
    {"(-10)^3", -10, 3, -1000},
    {"100^2", 100, 2, 10000},
    {"denormal base", 0x1p-1070, 2, 0},
};

TEST(PowerFunction, ResultsThatADoubleHoldsComeOutExact) {
  for (const PowerCase& c : kExactPowers) {
    SCOPED_TRACE(c.what);
    const double got = StoreDouble(Power(Widen(c.x), Widen(c.y)));
    EXPECT_EQ(c.stored, got);
    EXPECT_EQ(std::signbit(c.stored), std::signbit(got));
  }
}

// The power function carries the rounding of y*log2 x: close to, but not always exactly, the
// correctly rounded product.
TEST(PowerFunction, OtherResultsStayWithinAFewUnitsOfTheProduct) {
  const double bases[] = {175.7, 1.1, 3.14159265358979, 0.3048, 123456.789, 9.87654321e100};
  for (double x : bases) {
    for (int y : {2, 3}) {
      SCOPED_TRACE(testing::Message() << x << "^" << y);
      const long double exact =
          y == 2 ? static_cast<long double>(x) * x : static_cast<long double>(x) * x * x;
      const double got = StoreDouble(Power(Widen(x), Widen(y)));
      const double correct = static_cast<double>(exact);
      EXPECT_LE(std::fabs(got - correct), 2 * (std::nextafter(correct, INFINITY) - correct));
    }
  }
}

TEST(PowerFunction, CarriesTheRoundingOfTheLogarithm) {
  // 175.7^3: the correctly rounded product is 0x1.4b0d245f3b645p+22 (exact rational
  // arithmetic); the power function's result is stored one unit below it.
  EXPECT_EQ(0x1.4b0d245f3b644p+22, StoreDouble(Power(Widen(175.7), Widen(3))));
  EXPECT_EQ(0x1.4b0d245f3b645p+22, StoreDouble(Widen(175.7) * Widen(175.7) * Widen(175.7)));
}

TEST(PowerFunction, ArgumentErrorsAndRangeLimits) {
  struct Case {
    const char* what;
    Extended x, y;
    int error;
  };
  const Case cases[] = {
      {"negative base, fractional exponent", Widen(-2), Widen(0.5), kIllegalFunctionCall},
      {"negative base, exponent 2^64", Widen(-2), Bits(0x3fff + 64, kTop), kIllegalFunctionCall},
      {"negative base, tiny exponent", Widen(-2), Bits(0x3fff - 20, kTop), kIllegalFunctionCall},
      {"zero base, negative exponent", Widen(0), Widen(-2), kIllegalFunctionCall},
      {"denormal base, negative exponent", Bits(0, 1), Widen(-1), kIllegalFunctionCall},
      // y*log2|x| = 32767.5 and above overflows; beyond the Extended range too.
      {"z = 32768", Widen(2), Widen(32768), kOverflowError},
      {"z = 32767.5", Widen(4), Widen(16383.75), kOverflowError},
      {"z = 16384", Widen(2), Widen(16384), kOverflowError},
      {"just inside", Widen(2), Widen(16383), 0},
      {"negative base, exponent 2^63 (whole, even)", Widen(-1), Bits(0x3fff + 63, kTop), 0},
      {"z = -32768 underflows silently", Widen(2), Widen(-32768), 0},
      {"z = -20000 underflows silently", Widen(2), Widen(-20000), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.error, ErrorOf([&] { Power(c.x, c.y); }));
  }
  ExpectBits(Bits(0x3fff + 16383, kTop), Power(Widen(2), Widen(16383)));
  EXPECT_TRUE(Power(Widen(2), Widen(-32768)).IsZero());
  EXPECT_TRUE(Power(Widen(2), Widen(-20000)).IsZero());
  // 2^-16400 is a denormal of the Extended format: u * 2^n keeps what the format can hold.
  ExpectBits(Bits(0, 1ull << (63 - 18)), Power(Widen(2), Widen(-16400)));
  ExpectBits(Widen(1), Power(Widen(-1), Bits(0x3fff + 63, kTop)));
}

TEST(SquareRoot, NegativeArgumentIsAnIllegalFunctionCall) {
  EXPECT_EQ(kIllegalFunctionCall, ErrorOf([] { SquareRoot(Widen(-1)); }));
  EXPECT_EQ(0, ErrorOf([] { SquareRoot(Widen(-0.0)); }));
  EXPECT_EQ(2.0, StoreDouble(SquareRoot(Widen(4))));
}

TEST(Arithmetic, ZeroDividedByZeroReportsOverflowAndOneByZeroDivisionByZero) {
  EXPECT_EQ(kOverflowError, ErrorOf([] { (void)(Widen(0) / Widen(0)); }));
  EXPECT_EQ(kDivisionByZero, ErrorOf([] { (void)(Widen(1) / Widen(0)); }));
  EXPECT_EQ(kDivisionByZero, ErrorOf([] { (void)(Widen(-1) / Widen(-0.0)); }));
}

TEST(StoringIntoASingle, TooLargeOverflowsTooSmallGoesToZero) {
  EXPECT_EQ(kOverflowError, ErrorOf([] { StoreSingle(Widen(1e39)); }));
  EXPECT_EQ(kOverflowError, ErrorOf([] { StoreSingle(Widen(-1e39)); }));
  EXPECT_EQ(0, ErrorOf([] { StoreSingle(Widen(3.4e38)); }));
  const float tiny = StoreSingle(Widen(1e-46));
  EXPECT_EQ(0.0f, tiny);
  const float negativeTiny = StoreSingle(Widen(-1e-46));
  EXPECT_EQ(0.0f, negativeTiny);
  // Just above half the smallest denormal rounds up to it.
  EXPECT_EQ(0x1p-149f, StoreSingle(Widen(0x1.0000001p-150)));
}

enum class Fn { kSine, kCosine, kTangent };

Extended Call(Fn fn, Extended x) {
  switch (fn) {
    case Fn::kSine:
      return Sine(x);
    case Fn::kCosine:
      return Cosine(x);
    default:
      return Tangent(x);
  }
}

TEST(Trigonometric, ArgumentLimitIsTwoToThe31) {
  const Extended limit = Widen(2147483648.0);
  const Extended above = Widen(2147483649.0);
  const Extended justAbove = Bits(0x3fff + 31, kTop | 1);
  for (Fn fn : {Fn::kSine, Fn::kCosine, Fn::kTangent}) {
    SCOPED_TRACE(static_cast<int>(fn));
    EXPECT_EQ(0, ErrorOf([&] { Call(fn, limit); }));
    EXPECT_EQ(0, ErrorOf([&] { Call(fn, limit.Negated()); }));
    EXPECT_EQ(kIllegalFunctionCall, ErrorOf([&] { Call(fn, above); }));
    EXPECT_EQ(kIllegalFunctionCall, ErrorOf([&] { Call(fn, above.Negated()); }));
    EXPECT_EQ(kIllegalFunctionCall, ErrorOf([&] { Call(fn, justAbove); }));
  }
  // 2^31 = q * P + r with q = 2734261102, so o = 6 and the sine is -X / |(X, Y)| = -cos r; the
  // drift of P from pi/4 over q quarter turns is about 3e-11.
  EXPECT_NEAR(-0.9713101757929392, StoreDouble(Sine(limit)), 1e-10);
  EXPECT_NEAR(0.9713101757929392, StoreDouble(Sine(limit.Negated())), 1e-10);
}

TEST(Trigonometric, ZeroAndDenormalsComeBackUnchanged) {
  const Extended cases[] = {Widen(0), Widen(-0.0), Bits(0, 1), Bits(0x8000, 0x4000000000000000ull)};
  for (Extended x : cases) {
    ExpectBits(x, Sine(x));
    ExpectBits(x, Tangent(x));
    ExpectBits(Widen(1), Cosine(x));
  }
}

TEST(Trigonometric, SignsFollowTheOctantTable) {
  // Angles in the middle of each octant o = 0..7 (o + 1/2 quarter turns of P), and their negatives.
  const int sineSign[8] = {1, 1, 1, 1, -1, -1, -1, -1};
  const int cosineSign[8] = {1, 1, -1, -1, -1, -1, 1, 1};
  for (int o = 0; o < 8; ++o) {
    const Extended x = Widen((o + 0.5) * 0.78539816339744830962);
    SCOPED_TRACE(o);
    const double s = StoreDouble(Sine(x));
    const double c = StoreDouble(Cosine(x));
    const double t = StoreDouble(Tangent(x));
    EXPECT_EQ(sineSign[o], s > 0 ? 1 : -1);
    EXPECT_EQ(cosineSign[o], c > 0 ? 1 : -1);
    EXPECT_EQ(sineSign[o] * cosineSign[o], t > 0 ? 1 : -1);
    EXPECT_EQ(-s, StoreDouble(Sine(x.Negated())));
    EXPECT_EQ(c, StoreDouble(Cosine(x.Negated())));
    EXPECT_EQ(-t, StoreDouble(Tangent(x.Negated())));
    EXPECT_NEAR(std::sin((o + 0.5) * 0.78539816339744830962), s, 1e-15);
    EXPECT_NEAR(std::cos((o + 0.5) * 0.78539816339744830962), c, 1e-15);
  }
}

TEST(Trigonometric, TangentWithAZeroCosineNumeratorIsADivisionByZero) {
  // 2P is exact: the remainder is 0 in octant 2, so C = -Y = -tan 0 = -0.
  const Extended twoP = Bits(0x3fff, kQuarterPi.significand);
  EXPECT_EQ(kDivisionByZero, ErrorOf([&] { Tangent(twoP); }));
  EXPECT_EQ(kDivisionByZero, ErrorOf([&] { Tangent(twoP.Negated()); }));
  ExpectBits(Widen(1), Sine(twoP));
  EXPECT_TRUE(Cosine(twoP).IsZero());
  // Octant 1 with r = 0 uses r' = P: a finite tangent near 1.
  EXPECT_NEAR(1.0, StoreDouble(Tangent(kQuarterPi)), 1e-15);
  // 4P: octant 4, r = 0, S = -Y = -0 and C = -X = -1.
  const Extended fourP = Bits(0x4000, kQuarterPi.significand);
  EXPECT_TRUE(Sine(fourP).IsZero());
  EXPECT_EQ(-1.0, StoreDouble(Cosine(fourP)));
}

TEST(Trigonometric, ProgramAnglesInDegrees) {
  // The calculators turn degrees into radians with the Single pi: x * pi / 180.
  const Extended pi = Widen(3.14159265358979f);
  struct Case {
    double degrees;
    double sine, cosine;
  };
  const Case cases[] = {{30, 0.5, 0.8660254037844386},
                        {45, 0.7071067811865476, 0.7071067811865476},
                        {90, 1, 0},
                        {180, 0, -1},
                        {270, -1, 0},
                        {-60, -0.8660254037844386, 0.5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.degrees);
    const Extended x = Widen(c.degrees) * pi / Widen(180);
    // The Single pi is off by 8.7e-8, and the error grows with the angle.
    EXPECT_NEAR(c.sine, StoreDouble(Sine(x)), 4e-7);
    EXPECT_NEAR(c.cosine, StoreDouble(Cosine(x)), 4e-7);
  }
}

}  // namespace
}  // namespace qv
