// The program's x87 backend against the plain instruction that clears the status word before
// and reads it after: the same bits and every exception flag the same, on millions of random
// operands of every kind. The backend leaves stale bits in the status word between operations,
// so each block of cases runs through the backend first, one operation after the other with no
// clearing in between, and only then through the oracle.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "numbers_soft_operands.h"
#include "numbers_soft_tally.h"
#include "numbers_soft_x87_oracle.h"

#if QV_TEST_HAVE_X87 && QV_HOST_HAS_X87

namespace {

using qv::Extended;
using namespace qv::operands;
using namespace qv::tally;

constexpr long kSamples = 10'000'000;
constexpr int kBlock = 512;

enum class Op { kAdd, kSub, kMul, kDiv, kSqrt, kToDouble, kToSingle, kFromDouble, kFromSingle };

struct Case {
  Op op;
  Extended a, b;
  double d = 0;
  float f = 0;
};

// The result of one case, whatever its type, as bytes.
struct Outcome {
  Extended value;
  double d = 0;
  float f = 0;
  unsigned flags = 0;
};

template <typename Primitives>
Outcome Run(const Case& c) {
  Outcome o;
  switch (c.op) {
    case Op::kAdd:
      o.value = Primitives::Add(c.a, c.b, o.flags);
      break;
    case Op::kSub:
      o.value = Primitives::Sub(c.a, c.b, o.flags);
      break;
    case Op::kMul:
      o.value = Primitives::Mul(c.a, c.b, o.flags);
      break;
    case Op::kDiv:
      o.value = Primitives::Div(c.a, c.b, o.flags);
      break;
    case Op::kSqrt:
      o.value = Primitives::Sqrt(c.a, o.flags);
      break;
    case Op::kToDouble:
      o.d = Primitives::ToDouble(c.a, o.flags);
      break;
    case Op::kToSingle:
      o.f = Primitives::ToSingle(c.a, o.flags);
      break;
    case Op::kFromDouble:
      o.value = Primitives::FromDouble(c.d, o.flags);
      break;
    case Op::kFromSingle:
      o.value = Primitives::FromSingle(c.f, o.flags);
      break;
  }
  return o;
}

struct Program {
  static Extended Add(Extended a, Extended b, unsigned& f) { return qv::x87::Add(a, b, f); }
  static Extended Sub(Extended a, Extended b, unsigned& f) { return qv::x87::Sub(a, b, f); }
  static Extended Mul(Extended a, Extended b, unsigned& f) { return qv::x87::Mul(a, b, f); }
  static Extended Div(Extended a, Extended b, unsigned& f) { return qv::x87::Div(a, b, f); }
  static Extended Sqrt(Extended a, unsigned& f) { return qv::x87::Sqrt(a, f); }
  static double ToDouble(Extended a, unsigned& f) { return qv::x87::ToDouble(a, f); }
  static float ToSingle(Extended a, unsigned& f) { return qv::x87::ToSingle(a, f); }
  static Extended FromDouble(double d, unsigned& f) { return qv::x87::FromDouble(d, f); }
  static Extended FromSingle(float s, unsigned& f) { return qv::x87::FromSingle(s, f); }
};

struct Oracle {
  static Extended Add(Extended a, Extended b, unsigned& f) { return qv::oracle::Add(a, b, f); }
  static Extended Sub(Extended a, Extended b, unsigned& f) { return qv::oracle::Sub(a, b, f); }
  static Extended Mul(Extended a, Extended b, unsigned& f) { return qv::oracle::Mul(a, b, f); }
  static Extended Div(Extended a, Extended b, unsigned& f) { return qv::oracle::Div(a, b, f); }
  static Extended Sqrt(Extended a, unsigned& f) { return qv::oracle::Sqrt(a, f); }
  static double ToDouble(Extended a, unsigned& f) { return qv::oracle::ToDouble(a, f); }
  static float ToSingle(Extended a, unsigned& f) { return qv::oracle::ToSingle(a, f); }
  static Extended FromDouble(double d, unsigned& f) { return qv::oracle::FromDouble(d, f); }
  static Extended FromSingle(float s, unsigned& f) { return qv::oracle::FromSingle(s, f); }
};

// Operands near a narrower format's range, where storing rounds to a denormal or overflows.
Extended StoreOperand(Rng& r, int minExp, int maxExp) {
  if (r.Below(4) == 0) return Any(r);
  const int e = r.Below(2) ? r.Between(minExp - 70, minExp + 2) : r.Between(maxExp - 2, maxExp + 2);
  return WithSign(r, std::uint16_t(Extended::kBias + e), Significand(r));
}

Case Draw(Rng& r, Op op) {
  Case c;
  c.op = op;
  switch (op) {
    case Op::kAdd:
    case Op::kSub:
    case Op::kMul:
    case Op::kDiv: {
      const Pairing pairing = op == Op::kMul   ? Pairing::kProduct
                              : op == Op::kDiv ? Pairing::kQuotient
                                               : Pairing::kSum;
      c.a = Any(r);
      c.b = r.Below(2) ? Partner(r, c.a, pairing) : Any(r);
      break;
    }
    case Op::kSqrt:
      if (r.Below(4) != 0) {
        c.a = Any(r);
      } else {  // an exact square of 32 significant bits
        const std::uint64_t root = (kLead >> 32) | (r() >> 33);
        std::uint64_t square = root * root;
        const int shift = square >> 63 ? 0 : 1;
        square <<= shift;
        c.a = WithSign(r, std::uint16_t(NormalExponent(r) - shift + 1), square);
      }
      break;
    case Op::kToDouble:
      c.a = StoreOperand(r, -1022, 1023);
      break;
    case Op::kToSingle:
      c.a = StoreOperand(r, -126, 127);
      break;
    case Op::kFromDouble:
      c.d = DoubleBits(r);
      break;
    case Op::kFromSingle:
      c.f = SingleBits(r);
      break;
  }
  return c;
}

std::string Describe(const Case& c) {
  switch (c.op) {
    case Op::kFromDouble:
      return Hex(c.d);
    case Op::kFromSingle:
      return Hex(c.f);
    default:
      return Hex(c.a) + " , " + Hex(c.b);
  }
}

// `ops`: the operations drawn from, each case one of them at random.
void Compare(std::initializer_list<Op> ops, unsigned expected, std::uint64_t seed) {
  const std::vector<Op> choice(ops);
  Rng r(seed);
  Tally tally(expected);
  const long n = SampleCount(kSamples);
  std::array<Case, kBlock> cases;
  std::array<Outcome, kBlock> program;
  for (long done = 0; done < n; done += kBlock) {
    for (Case& c : cases) c = Draw(r, choice[r.Below(static_cast<unsigned>(choice.size()))]);
    for (int i = 0; i < kBlock; ++i) program[i] = Run<Program>(cases[i]);
    for (int i = 0; i < kBlock; ++i) {
      const Case& c = cases[i];
      const Outcome want = Run<Oracle>(c);
      const auto describe = [&] { return Describe(c); };
      switch (c.op) {
        case Op::kToDouble:
          tally.Check(describe, program[i].d, program[i].flags, want.d, want.flags);
          break;
        case Op::kToSingle:
          tally.Check(describe, program[i].f, program[i].flags, want.f, want.flags);
          break;
        default:
          tally.Check(describe, program[i].value, program[i].flags, want.value, want.flags);
          break;
      }
    }
  }
}

constexpr unsigned kAll = 0x3f;

TEST(X87VersusOracle, AddAndSub) {
  Compare({Op::kAdd, Op::kSub}, kAll & ~unsigned(qv::kFpZeroDivide | qv::kFpUnderflow), 21);
}
TEST(X87VersusOracle, Mul) {
  Compare({Op::kMul}, kAll & ~unsigned(qv::kFpZeroDivide), 22);
}
TEST(X87VersusOracle, Div) {
  Compare({Op::kDiv}, kAll, 23);
}
TEST(X87VersusOracle, Sqrt) {
  Compare({Op::kSqrt}, qv::kFpInvalid | qv::kFpDenormal | qv::kFpInexact, 24);
}
TEST(X87VersusOracle, StoringAndWidening) {
  Compare({Op::kToDouble, Op::kToSingle, Op::kFromDouble, Op::kFromSingle},
          qv::kFpInvalid | qv::kFpDenormal | qv::kFpOverflow | qv::kFpUnderflow | qv::kFpInexact,
          25);
}
// Every operation after every other: what one leaves in the status word must not show in the
// next one's flags.
TEST(X87VersusOracle, AllMixed) {
  Compare({Op::kAdd, Op::kSub, Op::kMul, Op::kDiv, Op::kSqrt, Op::kToDouble, Op::kToSingle,
           Op::kFromDouble, Op::kFromSingle},
          kAll, 26);
}

}  // namespace

#endif
