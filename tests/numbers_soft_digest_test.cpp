// The same bits on every host: a digest of the software backend's results (values, flags,
// octants) over a fixed sequence of random operands, for every primitive, and of the program's
// own number functions built on them. The digests were taken on x86-64; where the host has an
// x87, the digests of the exact operations are also recomputed from the unit itself, so they are
// the x87's results and not merely the software's own. A different digest on another host (or
// after a change to the software backend) means some operation there gives other bits: the
// comparison tests against the x87 find which.
#include <gtest/gtest.h>

#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "console/numbers/decimal.h"
#include "console/numbers/functions.h"
#include "console/numbers/number_format.h"
#include "console/run_error.h"
#include "numbers_soft_operands.h"
#include "numbers_soft_x87_oracle.h"

namespace {

using qv::Extended;
using namespace qv::operands;

// Fixed: the digests depend on it. Small enough for an emulator and the sanitizers.
constexpr long kCases = 1 << 17;

// FNV-1a over the bytes fed in, little-endian whatever the host.
class Digest {
 public:
  void Bytes(std::uint64_t v, int count) {
    for (int i = 0; i < count; ++i) {
      hash_ = (hash_ ^ ((v >> (8 * i)) & 0xff)) * 0x100000001b3ull;
    }
  }
  void Add(Extended a) {
    Bytes(a.significand, 8);
    Bytes(a.signExponent, 2);
  }
  void Add(double d) {
    std::uint64_t b;
    std::memcpy(&b, &d, 8);
    Bytes(b, 8);
  }
  void Add(float f) {
    std::uint32_t b;
    std::memcpy(&b, &f, 4);
    Bytes(b, 4);
  }
  void Add(const std::string& s) {
    for (unsigned char c : s) Bytes(c, 1);
    Bytes(0, 1);
  }
  void Flags(unsigned flags) { Bytes(flags, 2); }
  std::uint64_t value() const { return hash_; }

 private:
  std::uint64_t hash_ = 0xcbf29ce484222325ull;
};

std::string HexDigest(std::uint64_t v) {
  char buf[24];
  std::snprintf(buf, sizeof buf, "0x%016" PRIx64, v);
  return buf;
}

// One operation's results over kCases operands from its own seed, with the backend's
// primitives given as `ops` (the software backend, or the x87 for the exact operations).
struct SoftOps {
  static Extended Add(Extended a, Extended b, unsigned& f) { return qv::soft::Add(a, b, f); }
  static Extended Sub(Extended a, Extended b, unsigned& f) { return qv::soft::Sub(a, b, f); }
  static Extended Mul(Extended a, Extended b, unsigned& f) { return qv::soft::Mul(a, b, f); }
  static Extended Div(Extended a, Extended b, unsigned& f) { return qv::soft::Div(a, b, f); }
  static Extended Sqrt(Extended a, unsigned& f) { return qv::soft::Sqrt(a, f); }
  static double ToDouble(Extended a, unsigned& f) { return qv::soft::ToDouble(a, f); }
  static float ToSingle(Extended a, unsigned& f) { return qv::soft::ToSingle(a, f); }
  static Extended FromDouble(double d, unsigned& f) { return qv::soft::FromDouble(d, f); }
  static Extended FromSingle(float x, unsigned& f) { return qv::soft::FromSingle(x, f); }
  static Extended RoundToInteger(Extended a, unsigned& f) { return qv::soft::RoundToInteger(a, f); }
  static Extended Scale(Extended a, int n, unsigned& f) { return qv::soft::Scale(a, n, f); }
  static Extended Remainder(Extended a, unsigned& q, unsigned& f) {
    return qv::soft::RemainderQuarterPi(a, q, f);
  }
};

#if QV_TEST_HAVE_X87
struct UnitOps {
  static Extended Add(Extended a, Extended b, unsigned& f) { return qv::oracle::Add(a, b, f); }
  static Extended Sub(Extended a, Extended b, unsigned& f) { return qv::oracle::Sub(a, b, f); }
  static Extended Mul(Extended a, Extended b, unsigned& f) { return qv::oracle::Mul(a, b, f); }
  static Extended Div(Extended a, Extended b, unsigned& f) { return qv::oracle::Div(a, b, f); }
  static Extended Sqrt(Extended a, unsigned& f) { return qv::oracle::Sqrt(a, f); }
  static double ToDouble(Extended a, unsigned& f) { return qv::oracle::ToDouble(a, f); }
  static float ToSingle(Extended a, unsigned& f) { return qv::oracle::ToSingle(a, f); }
  static Extended FromDouble(double d, unsigned& f) { return qv::oracle::FromDouble(d, f); }
  static Extended FromSingle(float x, unsigned& f) { return qv::oracle::FromSingle(x, f); }
  static Extended RoundToInteger(Extended a, unsigned& f) {
    return qv::oracle::RoundToInteger(a, f);
  }
  static Extended Scale(Extended a, int n, unsigned& f) { return qv::oracle::Scale(a, n, f); }
  static Extended Remainder(Extended a, unsigned& q, unsigned& f) {
    unsigned flags = 0;
    const Extended r = qv::oracle::RemainderQuarterPi(a, q, flags);
    // The unit leaves the octant undefined when there is no remainder.
    if (r.BiasedExponent() == 0x7fff && (r.significand << 1) != 0) q = 0;
    f |= flags;
    return r;
  }
};
#endif

enum class Op {
  kAdd,
  kSub,
  kMul,
  kDiv,
  kSqrt,
  kToDouble,
  kToSingle,
  kFromDouble,
  kFromSingle,
  kRoundToInteger,
  kScale,
  kRemainder
};

template <typename Ops>
std::uint64_t ExactDigest(Op op) {
  Rng r(1000 + static_cast<int>(op));
  Digest d;
  for (long i = 0; i < kCases; ++i) {
    unsigned f = 0;
    switch (op) {
      case Op::kAdd:
      case Op::kSub:
      case Op::kMul:
      case Op::kDiv: {
        const Extended a = Any(r);
        const Pairing p = op == Op::kMul ? Pairing::kProduct
                                         : (op == Op::kDiv ? Pairing::kQuotient : Pairing::kSum);
        const Extended b = r.Below(2) ? Partner(r, a, p) : Any(r);
        d.Add(op == Op::kAdd   ? Ops::Add(a, b, f)
              : op == Op::kSub ? Ops::Sub(a, b, f)
              : op == Op::kMul ? Ops::Mul(a, b, f)
                               : Ops::Div(a, b, f));
        break;
      }
      case Op::kSqrt:
        d.Add(Ops::Sqrt(Any(r), f));
        break;
      case Op::kToDouble:
        d.Add(Ops::ToDouble(Any(r), f));
        break;
      case Op::kToSingle:
        d.Add(Ops::ToSingle(Any(r), f));
        break;
      case Op::kFromDouble:
        d.Add(Ops::FromDouble(DoubleBits(r), f));
        break;
      case Op::kFromSingle:
        d.Add(Ops::FromSingle(SingleBits(r), f));
        break;
      case Op::kRoundToInteger:
        d.Add(Ops::RoundToInteger(Any(r), f));
        break;
      case Op::kScale: {
        const Extended a = Any(r);
        d.Add(Ops::Scale(a, r.Between(-33000, 33000) >> r.Below(16), f));
        break;
      }
      case Op::kRemainder: {
        Extended a = Any(r);
        if (a.BiasedExponent() > kBias + 63 && a.BiasedExponent() != 0x7fff) {
          a.signExponent = std::uint16_t((a.signExponent & 0x8000) | (kBias + r.Between(-3, 63)));
        }
        unsigned q = 0;
        d.Add(Ops::Remainder(a, q, f));
        f |= q << 8;
        break;
      }
    }
    d.Flags(f);
  }
  return d.value();
}

struct ExactCase {
  const char* name;
  Op op;
  std::uint64_t digest;
};

const ExactCase kExact[] = {
    {"Add", Op::kAdd, 0x9abf1dfca4239d8cull},
    {"Sub", Op::kSub, 0x82ad6c28683a136eull},
    {"Mul", Op::kMul, 0x5d1d445a24833ff5ull},
    {"Div", Op::kDiv, 0x190657339d76a3c9ull},
    {"Sqrt", Op::kSqrt, 0x74e088c8ddcb37d0ull},
    {"ToDouble", Op::kToDouble, 0x74ef66ac74a7eb43ull},
    {"ToSingle", Op::kToSingle, 0xbfda19b51e100de0ull},
    {"FromDouble", Op::kFromDouble, 0x8914aeab06dc951aull},
    {"FromSingle", Op::kFromSingle, 0x2d658deee1b58879ull},
    {"RoundToInteger", Op::kRoundToInteger, 0x9caf4812747869c9ull},
    {"Scale", Op::kScale, 0x10f06524f2ad3d54ull},
    {"RemainderQuarterPi", Op::kRemainder, 0xec18b506f3472857ull},
};

TEST(SoftDigest, ExactOperationsGiveTheRecordedBits) {
  for (const ExactCase& c : kExact) {
    const std::uint64_t soft = ExactDigest<SoftOps>(c.op);
    std::printf("[   digest ] %s %s\n", c.name, HexDigest(soft).c_str());
    EXPECT_EQ(HexDigest(soft), HexDigest(c.digest)) << c.name << " (software backend)";
#if QV_TEST_HAVE_X87
    EXPECT_EQ(HexDigest(ExactDigest<UnitOps>(c.op)), HexDigest(c.digest)) << c.name << " (x87)";
#endif
  }
}

// The primitives allowed one unit in the last place: their digests are the software backend's
// own (numbers_soft_primitives_test.cpp holds them to the x87).
enum class Primitive { kYLog2X, kExp2M1, kPartialTangent };

std::uint64_t PrimitiveDigest(Primitive p) {
  Rng r(2000 + static_cast<int>(p));
  Digest d;
  for (long i = 0; i < kCases; ++i) {
    unsigned f = 0;
    switch (p) {
      case Primitive::kYLog2X: {
        const Extended y = Any(r);
        d.Add(qv::soft::YLog2X(y, r.Below(8) ? Any(r).Abs() : Any(r), f));
        break;
      }
      case Primitive::kExp2M1: {
        Extended x = Any(r);
        if (x.BiasedExponent() >= kBias && x.BiasedExponent() != 0x7fff) {
          x.signExponent = std::uint16_t((x.signExponent & 0x8000) | (kBias - r.Between(1, 70)));
        }
        d.Add(qv::soft::Exp2M1(x, f));
        break;
      }
      case Primitive::kPartialTangent: {
        Extended a = Any(r);
        if (a.BiasedExponent() >= kBias - 1 && a.BiasedExponent() != 0x7fff) {
          a.signExponent = std::uint16_t((a.signExponent & 0x8000) | (kBias - r.Between(2, 70)));
        }
        Extended x, y;
        qv::soft::PartialTangent(a, x, y, f);
        d.Add(x);
        d.Add(y);
        break;
      }
    }
    d.Flags(f);
  }
  return d.value();
}

TEST(SoftDigest, PrimitivesGiveTheRecordedBits) {
  const struct {
    const char* name;
    Primitive p;
    std::uint64_t digest;
  } cases[] = {
      {"YLog2X", Primitive::kYLog2X, 0x2b2ad590903b56d0ull},
      {"Exp2M1", Primitive::kExp2M1, 0x2ea62ad57eb690aaull},
      {"PartialTangent", Primitive::kPartialTangent, 0x5fe97e3a469e9fb3ull},
  };
  for (const auto& c : cases) {
    const std::uint64_t soft = PrimitiveDigest(c.p);
    std::printf("[   digest ] %s %s\n", c.name, HexDigest(soft).c_str());
    EXPECT_EQ(HexDigest(soft), HexDigest(c.digest)) << c.name;
  }
}

// A random finite non-zero Double of any magnitude, or one of ordinary size.
double FiniteDouble(Rng& r) {
  for (;;) {
    const double v = DoubleBits(r);
    if (v == 0 || !std::isfinite(v)) continue;
    return r.Below(2) ? v : std::ldexp(v, -std::ilogb(v) + r.Between(-40, 40));
  }
}

// What the program prints: the printed forms of random Doubles and Singles, and typed digits
// converted. Only the exact operations take part, so the digest is the same on either backend.
TEST(SoftDigest, PrintedFormsAndTypedNumbersGiveTheRecordedText) {
  Rng r(3000);
  Digest printed, typed;
  for (long i = 0; i < kCases; ++i) {
    const double v = FiniteDouble(r);
    printed.Add(qv::NumberFormat(v, qv::NumberForm::DoubleForm));
    printed.Add(
        qv::NumberFormat(static_cast<double>(static_cast<float>(v)), qv::NumberForm::SingleForm));
    std::uint64_t n = r() % 1'000'000'000'000'000'000ull;
    n -= n % (1ull << r.Below(8));
    const qv::DecimalResult t = qv::DecimalToDouble(n, r.Between(-360, 330));
    typed.Add(t.value);
    typed.Flags(t.overflow ? 1 : 0);
  }
  std::printf("[   digest ] NumberFormat %s\n", HexDigest(printed.value()).c_str());
  std::printf("[   digest ] DecimalToDouble %s\n", HexDigest(typed.value()).c_str());
  EXPECT_EQ(HexDigest(printed.value()), HexDigest(0x13a3497360ebfb77ull));
  EXPECT_EQ(HexDigest(typed.value()), HexDigest(0x25a86246b2c2d7e2ull));
}

#if QV_BACKEND_SOFT
// The program's power and trigonometric functions with the software backend, printed as the
// calculators print them; a run-time error counts by its number.
TEST(SoftDigest, FunctionsPrintTheRecordedDigits) {
  Rng r(4000);
  Digest power, trig;
  auto print = [](Digest& d, auto compute) {
    try {
      d.Add(qv::NumberFormat(qv::StoreDouble(compute()), qv::NumberForm::DoubleForm));
    } catch (const qv::RunError& e) {
      d.Flags(0x100u | e.Number());
    }
  };
  for (long i = 0; i < kCases; ++i) {
    const double base = r.Below(8) ? FiniteDouble(r) : -FiniteDouble(r);
    const int exponent = 2 + int(r.Below(2));
    print(power, [&] { return qv::Power(qv::Widen(base), qv::Widen(exponent)); });
    double angle = FiniteDouble(r);
    if (r.Below(4)) angle = std::ldexp(angle, -std::ilogb(angle) + r.Between(-30, 31));
    print(trig, [&] { return qv::Sine(qv::Widen(angle)); });
    print(trig, [&] { return qv::Cosine(qv::Widen(angle)); });
    print(trig, [&] { return qv::Tangent(qv::Widen(angle)); });
  }
  std::printf("[   digest ] Power %s\n", HexDigest(power.value()).c_str());
  std::printf("[   digest ] Trigonometry %s\n", HexDigest(trig.value()).c_str());
  EXPECT_EQ(HexDigest(power.value()), HexDigest(0x07707e8614c10b2eull));
  EXPECT_EQ(HexDigest(trig.value()), HexDigest(0x28cde7da7a5ce3a3ull));
}
#endif

}  // namespace
