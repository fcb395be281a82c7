// The Extended arithmetic: exact bit results of the primitives, the flags they raise and the
// run-time errors the operators turn them into.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "console/numbers/extended.h"
#include "console/run_error.h"

namespace qv {
namespace {

// Values here are written as raw bits, so an expected result does not depend on the arithmetic
// under test. The fp primitives take the caller's flags word and are checked on both the result
// bits and that word. The operators, the stores and SquareRoot report failure by throwing instead,
// and ErrorOf turns the throw into a number that can be compared. Significands carry their leading
// 1 explicitly, so kTop stands for a significand of exactly 1.0.
constexpr std::uint64_t kTop = 0x8000000000000000ull;
// The top bit of se is the sign and the low 15 bits are the exponent biased by 0x3fff; the value
// is sig / 2^63 * 2^(exponent - 0x3fff). For example, 0x4000 with 0xC000000000000000 is 1.5 * 2 =
// 3.
constexpr Extended Bits(std::uint16_t se, std::uint64_t sig) {
  return Extended::FromBits(se, sig);
}
constexpr Extended kOne = Bits(0x3fff, kTop);
constexpr Extended kTwo = Bits(0x4000, kTop);
constexpr Extended kThree = Bits(0x4000, 0xC000000000000000ull);
constexpr Extended kZero = Bits(0, 0);
constexpr Extended kMinusZero = Bits(0x8000, 0);
// 0x7ffe is the highest finite exponent; 0x7fff is kept for infinities and NaNs.
constexpr Extended kLargest = Bits(0x7ffe, ~0ull);

// Compares bits and not values, because == holds between kZero and kMinusZero and would hide a
// wrong sign of zero.
void ExpectBits(Extended want, Extended got) {
  EXPECT_TRUE(SameBits(want, got))
      << std::hex << "want " << want.signExponent << ":" << want.significand << " got "
      << got.signExponent << ":" << got.significand;
}

// Gives 0 when f returns without throwing, so a test can also assert that no error was raised. An
// exception other than RunError passes through and fails the test.
int ErrorOf(auto&& f) {
  try {
    f();
  } catch (const RunError& e) {
    return e.Number();
  }
  return 0;
}

TEST(ExtendedBackend, InitialiseSucceedsOnThisHost) {
#if QV_HOST_HAS_X87
  EXPECT_TRUE(x87::Initialise());
#endif
  EXPECT_TRUE(soft::Initialise());
}

enum class Op { kAdd, kSub, kMul, kDiv };

struct BinaryCase {
  const char* what;
  Op op;
  Extended a, b, want;
  unsigned flags;  // exception flags expected (inexact included)
};

// The operands keep their order, which the subtraction and division cases rely on. Division sits
// under default so that every path returns a value.
Extended Apply(Op op, Extended a, Extended b, unsigned& flags) {
  switch (op) {
    case Op::kAdd:
      return fp::Add(a, b, flags);
    case Op::kSub:
      return fp::Sub(a, b, flags);
    case Op::kMul:
      return fp::Mul(a, b, flags);
    default:
      return fp::Div(a, b, flags);
  }
}

// Expected bits worked out from the format: the 65th and later bits of 1/3 and 2/3 are
// 1010... (round up), those of 1/7 are 00100... (round down); ties go to the even significand.
const BinaryCase kBinaryCases[] = {
    {"1+2", Op::kAdd, kOne, kTwo, kThree, 0},
    {"1-2 order", Op::kSub, kOne, kTwo, Bits(0xbfff, kTop), 0},
    {"2-1 order", Op::kSub, kTwo, kOne, kOne, 0},
    {"1/2 order", Op::kDiv, kOne, kTwo, Bits(0x3ffe, kTop), 0},
    {"2/1 order", Op::kDiv, kTwo, kOne, kTwo, 0},
    {"1/3 rounds up", Op::kDiv, kOne, kThree, Bits(0x3ffd, 0xAAAAAAAAAAAAAAABull), kFpInexact},
    {"2/3 rounds up", Op::kDiv, kTwo, kThree, Bits(0x3ffe, 0xAAAAAAAAAAAAAAABull), kFpInexact},
    {"1/7 rounds down", Op::kDiv, kOne, Bits(0x4001, 0xE000000000000000ull),
     Bits(0x3ffc, 0x9249249249249249ull), kFpInexact},
    {"1+2^-64 tie to even stays", Op::kAdd, kOne, Bits(0x3fff - 64, kTop), kOne, kFpInexact},
    {"(1+2^-63)+2^-64 tie to even goes up", Op::kAdd, Bits(0x3fff, kTop | 1),
     Bits(0x3fff - 64, kTop), Bits(0x3fff, kTop | 2), kFpInexact},
    {"1+2^-63 exact", Op::kAdd, kOne, Bits(0x3fff - 63, kTop), Bits(0x3fff, kTop | 1), 0},
    {"3*3", Op::kMul, kThree, kThree, Bits(0x4002, 0x9000000000000000ull), 0},
    {"largest*2 overflows", Op::kMul, kLargest, kTwo, Bits(0x7fff, kTop), kFpOverflow | kFpInexact},
    {"1/0", Op::kDiv, kOne, kZero, Bits(0x7fff, kTop), kFpZeroDivide},
    {"-1/0", Op::kDiv, Bits(0xbfff, kTop), kZero, Bits(0xffff, kTop), kFpZeroDivide},
    {"0/0", Op::kDiv, kZero, kZero, Bits(0xffff, 0xC000000000000000ull), kFpInvalid},
    {"x-x is +0", Op::kSub, kThree, kThree, kZero, 0},
    {"-0 + -0", Op::kAdd, kMinusZero, kMinusZero, kMinusZero, 0},
};

TEST(ExtendedBackend, BinaryOperationsRoundAndFlag) {
  for (const BinaryCase& c : kBinaryCases) {
    SCOPED_TRACE(c.what);
    // Cleared for each case because the primitives only add bits; a flag left from the previous
    // case would fail this one.
    unsigned flags = 0;
    Extended r = Apply(c.op, c.a, c.b, flags);
    ExpectBits(c.want, r);
    // Denormal and underflow bits are not part of these cases.
    EXPECT_EQ(c.flags, flags & ~unsigned(kFpDenormal | kFpUnderflow));
  }
}

TEST(ExtendedBackend, PrimitivesOrFlagsIntoTheCallersWord) {
  // Starts with a flag that the exact sum 1+2 cannot raise: a primitive that assigned its flags
  // instead of adding them would leave 0.
  unsigned flags = kFpZeroDivide;
  fp::Add(kOne, kTwo, flags);
  EXPECT_EQ(unsigned(kFpZeroDivide), flags);
}

TEST(ExtendedBackend, WideningIsExact) {
  unsigned flags = 0;
  // The 53 significant bits of the Double move up 11 places and the 24 of the Single move up 40,
  // with zeros below. 0.1 lies between 2^-4 and 2^-3, hence the exponent 0x3fff - 4 = 0x3ffb.
  ExpectBits(Bits(0x3ffb, 0xCCCCCCCCCCCCD000ull), fp::FromDouble(0.1, flags));
  ExpectBits(Bits(0x3ffb, 0xCCCCCD0000000000ull), fp::FromSingle(0.1f, flags));
  // Must come before the denormal conversion below, which sets a bit in this same word.
  EXPECT_EQ(0u, flags);
  // The smallest denormal Double, 2^-1074, is normal in Extended and flags the denormal.
  ExpectBits(Bits(0x3fff - 1074, kTop),
             fp::FromDouble(std::numeric_limits<double>::denorm_min(), flags));
  EXPECT_EQ(unsigned(kFpDenormal), flags);
  ExpectBits(Bits(0x8000, 0), fp::FromDouble(-0.0, flags));
  ExpectBits(Bits(0x403e, kTop), fp::FromUint64(kTop));
  ExpectBits(Bits(0x403e, ~0ull), fp::FromUint64(~0ull));
  // The magnitude 2^63 does not fit in a positive int64, so this is the edge case for taking the
  // absolute value.
  ExpectBits(Bits(0xc03e, kTop), fp::FromInt64(std::numeric_limits<std::int64_t>::min()));
  ExpectBits(Bits(0xc000, 0xC000000000000000ull), fp::FromInt64(-3));
  ExpectBits(kZero, fp::FromInt64(0));
}

struct StoreCase {
  const char* what;
  Extended value;
  // Not looked at when overflow is set, since the store then throws.
  double wantDouble;
  bool overflow;
};

TEST(ExtendedBackend, StoringIntoADoubleRoundsAndOverflowsAtTheHalfway) {
  const double kMax = std::numeric_limits<double>::max();
  // A Double keeps 53 of the 64 significand bits, so the low 11 are dropped and bit 10 is worth
  // half a unit. 1+2^-53 is then a tie that goes to the even 1.0. At exponent 0x43fe a tail of
  // 0x3FF rounds down to the largest Double, while 0x400 is a tie whose even neighbour is 2^1024,
  // out of range.
  const StoreCase cases[] = {
      {"1+2^-53 tie to even", Bits(0x3fff, kTop | (1ull << 10)), 1.0, false},
      {"1+3*2^-53 tie to even up", Bits(0x3fff, kTop | (3ull << 10)), 1.0 + 0x1p-51, false},
      {"just below the halfway", Bits(0x43fe, 0xFFFFFFFFFFFFFBFFull), kMax, false},
      {"the halfway overflows", Bits(0x43fe, 0xFFFFFFFFFFFFFC00ull), 0, true},
      {"2^-1075 ties to 0", Bits(0x3fff - 1075, kTop), 0.0, false},
      {"3*2^-1076 to the smallest denormal", Bits(0x3fff - 1075, 0xC000000000000000ull), 0x1p-1074,
       false},
  };
  for (const StoreCase& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.overflow) {
      EXPECT_EQ(kOverflowError, ErrorOf([&] { StoreDouble(c.value); }));
    } else {
      EXPECT_EQ(c.wantDouble, StoreDouble(c.value));
    }
  }
}

TEST(ExtendedArithmetic, StoringIntoASingle) {
  EXPECT_EQ(kOverflowError, ErrorOf([] { StoreSingle(Widen(1e39)); }));
  // 1e-46 is less than half the smallest Single denormal, about 1.4e-45, so it becomes zero
  // without an error.
  float tiny = StoreSingle(Widen(1e-46));
  EXPECT_EQ(0.0f, tiny);
  // 0.0f == -0.0f holds, so the sign needs its own check.
  EXPECT_FALSE(std::signbit(tiny));
  // (2 - 2^-24) * 2^127 is the first magnitude that overflows; just below rounds to the largest.
  EXPECT_EQ(kOverflowError, ErrorOf([] { StoreSingle(Bits(0x407e, 0xFFFFFF8000000000ull)); }));
  EXPECT_EQ(std::numeric_limits<float>::max(), StoreSingle(Bits(0x407e, 0xFFFFFF7FFFFFFFFFull)));
  EXPECT_EQ(kOverflowError, ErrorOf([] { StoreSingle(Bits(0xc07e, 0xFFFFFF8000000000ull)); }));
}

TEST(ExtendedArithmetic, OperatorsRaiseTheRunErrors) {
  const Extended one = Widen(1);
  const Extended zero = Widen(0);
  EXPECT_EQ(kDivisionByZero, ErrorOf([&] { (void)(one / zero); }));
  EXPECT_EQ(kOverflowError, ErrorOf([&] { (void)(zero / zero); }));  // invalid reports Overflow
  EXPECT_EQ(kOverflowError, ErrorOf([&] { (void)(kLargest * Widen(2)); }));
  EXPECT_EQ(kOverflowError, ErrorOf([&] { (void)(kLargest + kLargest); }));
  EXPECT_EQ(kOverflowError, ErrorOf([&] { (void)(-kLargest - kLargest); }));
  EXPECT_EQ(kIllegalFunctionCall, ErrorOf([&] { SquareRoot(Widen(-1)); }));
  // A tiny negative value must still be refused, not treated as zero.
  EXPECT_EQ(kIllegalFunctionCall, ErrorOf([&] { SquareRoot(Widen(-0x1p-1074)); }));
  // Underflow is silent: the smallest normal squared goes to zero.
  const Extended smallest = Bits(1, kTop);
  // The exact square is 2^-32764, far below the smallest Extended denormal, 2^-16445.
  EXPECT_TRUE((smallest * smallest).IsZero());
}

// When several flags are set, invalid is decided first, then zero divide, then overflow.
// Underflow, inexact and denormal raise nothing.
TEST(ExtendedArithmetic, InvalidDecidesOverZeroDivide) {
  EXPECT_EQ(kOverflowError, ErrorOf([] { CheckFlags(kFpInvalid | kFpZeroDivide); }));
  EXPECT_EQ(kDivisionByZero, ErrorOf([] { CheckFlags(kFpZeroDivide | kFpOverflow); }));
  EXPECT_EQ(0, ErrorOf([] { CheckFlags(kFpUnderflow | kFpInexact | kFpDenormal); }));
}

TEST(ExtendedArithmetic, SquareRoot) {
  // 0x4002 with 0x9000000000000000 is 1.125 * 8 = 9, a perfect square, so the root must be exact.
  ExpectBits(kThree, SquareRoot(Bits(0x4002, 0x9000000000000000ull)));
  ExpectBits(kZero, SquareRoot(kZero));
  // Minus zero has its sign bit set but is not below zero: it comes back unchanged instead of
  // raising an illegal function call.
  ExpectBits(kMinusZero, SquareRoot(kMinusZero));
  // sqrt(2) * 2^63 = B504F333F9DE6484.5A8...: the remainder is below half.
  ExpectBits(Bits(0x3fff, 0xB504F333F9DE6484ull), SquareRoot(kTwo));
  EXPECT_EQ(1.4142135623730951, StoreDouble(SquareRoot(kTwo)));
}

TEST(ExtendedArithmetic, ComparisonIsByValue) {
  EXPECT_TRUE(kZero == kMinusZero);
  EXPECT_TRUE(Widen(1.0) == Widen(1.0f));
  EXPECT_FALSE(Widen(0.1) == Widen(0.1f));  // a Double equals a Single only when it holds it
  EXPECT_TRUE(Widen(static_cast<double>(0.1f)) == Widen(0.1f));
  EXPECT_TRUE(Widen(-2) < Widen(1));
  // Between two negatives the larger magnitude is the smaller value, so the order of the raw bits
  // has to be reversed.
  EXPECT_TRUE(Widen(-2) < Widen(-1));
  // The two differ by 2^-63, which would vanish if they were compared as Doubles.
  EXPECT_TRUE(Bits(0x3fff, kTop | 1) > kOne);
  EXPECT_TRUE((kMinusZero <=> kZero) == std::strong_ordering::equal);
  EXPECT_TRUE(-kLargest < kLargest);
}

}  // namespace
}  // namespace qv
