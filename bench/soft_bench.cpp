// The software Extended backend beside the host's x87: every basic operation and primitive on
// the same operands, timed in one row (soft_ns, x87_ns and their ratio per operation), the
// exact slow path the software primitives fall back on near a halfway point (a few calls in
// 2^50), and a whole calculation from typed text to printed result with the backend this build
// uses (goal with soft: under 2 us).
#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <string>

#include "bench_random.h"
#include "console/input/field_reader.h"
#include "console/numbers/extended.h"
#include "console/numbers/functions.h"
#include "console/numbers/number_format.h"
#include "console/numbers/soft/big.h"

namespace {

using qv::Extended;

using qv::bench::kPool;
using qv::bench::Next;

// Values as calculations meet them: positive, from about 2^-20 to 2^20, full significands.
struct Operands {
  std::array<Extended, kPool> a, b, small, quarter;
  Operands() {
    std::uint64_t s = 7;
    for (std::size_t i = 0; i < kPool; ++i) {
      const auto exponent = [&](int lo, int span) {
        return std::uint16_t(Extended::kBias + lo + int(Next(s) % unsigned(span)));
      };
      // One draw per statement: the same operands whatever order a compiler picks.
      const auto make = [&](int lo, int span) {
        const std::uint16_t e = exponent(lo, span);
        return Extended::FromBits(e, Next(s) | (1ull << 63));
      };
      a[i] = make(-20, 41);
      b[i] = make(-20, 41);
      small[i] = make(-40, 39);    // below 1/2
      quarter[i] = make(-40, 39);  // below 1/2, so below the Extended pi/4
    }
  }
};
const Operands& Pool() {
  static const Operands pool;
  return pool;
}

using Clock = std::chrono::steady_clock;

// Times `soft` and `x87` over the pool in turn within each iteration.
template <typename Soft, typename X87>
void SideBySide(benchmark::State& state, Soft soft, X87 x87) {
  const Operands& p = Pool();
  Clock::duration softTime{}, x87Time{};
  for (auto _ : state) {
    auto t0 = Clock::now();
    for (std::size_t i = 0; i < kPool; ++i) benchmark::DoNotOptimize(soft(p, i));
    auto t1 = Clock::now();
    for (std::size_t i = 0; i < kPool; ++i) benchmark::DoNotOptimize(x87(p, i));
    auto t2 = Clock::now();
    softTime += t1 - t0;
    x87Time += t2 - t1;
  }
  const double ops = double(state.iterations()) * kPool;
  const double softNs = std::chrono::duration<double, std::nano>(softTime).count() / ops;
  const double x87Ns = std::chrono::duration<double, std::nano>(x87Time).count() / ops;
  state.counters["soft_ns"] = softNs;
  state.counters["x87_ns"] = x87Ns;
  state.counters["soft/x87"] = x87Ns > 0 ? softNs / x87Ns : 0;
}

#if QV_HOST_HAS_X87
// One operation of one backend namespace on pool entry i.
#define QV_BACKENDS(Name, ...)                                  \
  void Name(benchmark::State& state) {                          \
    SideBySide(                                                 \
        state,                                                  \
        []([[maybe_unused]] const Operands& p, std::size_t i) { \
          namespace be = qv::soft;                              \
          unsigned flags = 0;                                   \
          return __VA_ARGS__;                                   \
        },                                                      \
        []([[maybe_unused]] const Operands& p, std::size_t i) { \
          namespace be = qv::x87;                               \
          unsigned flags = 0;                                   \
          return __VA_ARGS__;                                   \
        });                                                     \
  }                                                             \
  BENCHMARK(Name)

QV_BACKENDS(Add, be::Add(p.a[i], p.b[i], flags));
QV_BACKENDS(Sub, be::Sub(p.a[i], p.b[i], flags));
QV_BACKENDS(Mul, be::Mul(p.a[i], p.b[i], flags));
QV_BACKENDS(Div, be::Div(p.a[i], p.b[i], flags));
QV_BACKENDS(Sqrt, be::Sqrt(p.a[i], flags));
QV_BACKENDS(ToDouble, be::ToDouble(p.a[i], flags));
QV_BACKENDS(ToSingle, be::ToSingle(p.a[i], flags));
QV_BACKENDS(FromDouble, be::FromDouble(double(i) * 0.37 + 1e-3, flags));
QV_BACKENDS(Compare, be::Compare(p.a[i], p.b[i]) + int(flags));
QV_BACKENDS(RoundToInteger, be::RoundToInteger(p.a[i], flags));
QV_BACKENDS(Scale, be::Scale(p.a[i], int(i % 64) - 32, flags));
QV_BACKENDS(YLog2X, be::YLog2X(p.b[i], p.a[i], flags));
QV_BACKENDS(Exp2M1, be::Exp2M1(p.small[i], flags));
QV_BACKENDS(PartialTangent, [&] {
  Extended x, y;
  be::PartialTangent(p.quarter[i], x, y, flags);
  return y;
}());
QV_BACKENDS(RemainderQuarterPi, [&] {
  unsigned octant = 0;
  return be::RemainderQuarterPi(p.a[i], octant, flags);
}());
#undef QV_BACKENDS
#endif

// The software primitives' slow paths on their own, on the same operands as the rows above.
void SlowPath(benchmark::State& state, int which) {
  const Operands& p = Pool();
  namespace in = qv::soft::internal;
  const auto unpack = [](Extended a) {
    return in::Unpacked{a.Negative(), a.BiasedExponent() - Extended::kBias, a.significand};
  };
  std::size_t i = 0;
  for (auto _ : state) {
    unsigned flags = 0;
    i = (i + 1) % kPool;
    if (which == 0) {
      benchmark::DoNotOptimize(in::YLog2XExact(unpack(p.b[i]), unpack(p.a[i]), flags));
    } else if (which == 1) {
      benchmark::DoNotOptimize(in::Exp2M1Exact(unpack(p.small[i]), flags));
    } else {
      benchmark::DoNotOptimize(in::TangentExact(unpack(p.quarter[i]), flags));
    }
  }
}
BENCHMARK_CAPTURE(SlowPath, YLog2X, 0);
BENCHMARK_CAPTURE(SlowPath, Exp2M1, 1);
BENCHMARK_CAPTURE(SlowPath, PartialTangent, 2);

// A whole calculation as a calculation screen does it, from the typed line to the printed
// result, with this build's backend.
struct Typed {
  const char* name;
  const char* line;
  Extended (*formula)(double);
};

const float kPi = 3.14159265358979f;
const float kCentimetersPerInch = 2.54f;

const Typed kCalculations[] = {
    // 4/3 pi r^3
    {"SphereVolume", "12.5",
     [](double r) {
       return ((qv::Power(qv::Widen(r), qv::Widen(3)) * qv::Widen(kPi)) * qv::Widen(4)) /
              qv::Widen(3);
     }},
    {"SineOfDegrees", "30",
     [](double d) { return qv::Sine((qv::Widen(d) * qv::Widen(kPi)) / qv::Widen(180)); }},
    {"InchesToCentimeters", "10",
     [](double in) { return qv::Widen(in) * qv::Widen(kCentimetersPerInch); }},
    {"Hypotenuse", "3.75",
     [](double a) {
       return qv::SquareRoot(qv::Power(qv::Widen(a), qv::Widen(2)) +
                             qv::Power(qv::Widen(a * 2), qv::Widen(2)));
     }},
};

void WholeCalculation(benchmark::State& state, const Typed& c) {
  char text[qv::kMaxNumberText];
  for (auto _ : state) {
    const qv::ReadResult read = qv::ReadField(c.line, qv::FieldKind::Double);
    const double result = qv::StoreDouble(c.formula(read.value.number));
    benchmark::DoNotOptimize(qv::NumberFormat(result, qv::NumberForm::DoubleForm, text));
    benchmark::ClobberMemory();
  }
  state.SetLabel(std::string("backend ") + QV_EXTENDED_BACKEND_NAME + ": " +
                 qv::NumberFormat(qv::StoreDouble(c.formula(
                                      qv::ReadField(c.line, qv::FieldKind::Double).value.number)),
                                  qv::NumberForm::DoubleForm));
}

const bool kRegistered = [] {
  for (const Typed& c : kCalculations) {
    benchmark::RegisterBenchmark((std::string("WholeCalculation/") + c.name).c_str(),
                                 WholeCalculation, c);
  }
  return true;
}();

}  // namespace

BENCHMARK_MAIN();
