// The program's arithmetic as the calculators call it (the backend this build uses, run-time
// error checks included): the four operations, square root, power, sine, the printed form, the
// decimal reading, and one whole calculation from typed text to printed result.
#include <benchmark/benchmark.h>

#include <array>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "bench_random.h"
#include "console/input/field_reader.h"
#include "console/numbers/decimal.h"
#include "console/numbers/extended.h"
#include "console/numbers/functions.h"
#include "console/numbers/number_format.h"

namespace {

using qv::Extended;

using qv::bench::kPool;
using qv::bench::Next;

struct Operands {
  std::array<Extended, kPool> a, b, angle;
  std::array<double, kPool> doubles, anyDouble;
  std::array<Extended, kPool> widened;   // anyDouble as Extended
  std::array<int, kPool> scaleExponent;  // the power of ten that brings it below 1
  std::array<std::uint64_t, kPool> decimal;
  std::array<int, kPool> decimalExponent;
  std::array<std::string, kPool> typed;
  std::array<std::uint64_t, kPool> typedDecimal;  // typed as the reader hands it on: N * 10^k
  std::array<int, kPool> typedExponent;
  std::array<std::uint64_t, kPool> typedDigits;  // typed as digits not padded: m * 10^e
  std::array<int, kPool> typedDigitsExponent;
  Operands() {
    std::uint64_t s = 11;
    for (std::size_t i = 0; i < kPool; ++i) {
      // Positive values from about 2^-20 to 2^20 with full significands.
      const auto around = [&] {
        return Extended::FromBits(
            static_cast<std::uint16_t>(Extended::kBias - 20 + static_cast<int>(Next(s) % 41)),
            Next(s) | (1ull << 63));
      };
      a[i] = around();
      b[i] = around();
      // Angles up to 2^10 radians.
      angle[i] = Extended::FromBits(
          static_cast<std::uint16_t>(Extended::kBias - 10 + static_cast<int>(Next(s) % 21)),
          Next(s) | (1ull << 63));
      doubles[i] = qv::StoreDouble(a[i]);
      // Any finite Double, all exponents.
      std::uint64_t bits;
      do {
        bits = Next(s) & 0x7fffffffffffffffull;
      } while ((bits >> 52) == 0x7ff);
      __builtin_memcpy(&anyDouble[i], &bits, sizeof bits);
      widened[i] = qv::Widen(anyDouble[i]);
      scaleExponent[i] = -qv::ToDigitString(anyDouble[i]).exponent;
      decimal[i] = 100000000000000000ull + Next(s) % 900000000000000000ull;
      decimalExponent[i] = static_cast<int>(Next(s) % 600) - 320;
      const std::string whole = std::to_string(Next(s) % 100000);
      const std::string fraction = std::to_string(Next(s) % 1000);  // no leading zeros
      typed[i] = whole + "." + fraction;
      // The digits padded to 18 from the first that is not 0, and the power of ten after them.
      const std::string digits = whole == "0" ? fraction : whole + fraction;
      typedDecimal[i] =
          digits == "0" ? 0 : std::stoull((digits + std::string(18, '0')).substr(0, 18));
      typedExponent[i] = (whole == "0" ? 0 : static_cast<int>(whole.size())) - 18;
      typedDigits[i] = std::stoull(digits);
      typedDigitsExponent[i] = -static_cast<int>(fraction.size());
      const double read = qv::ReadField(typed[i], qv::FieldKind::Double).value.number;
      const std::optional<double> shortRead =
          qv::ShortDecimalToDouble(typedDigits[i], typedDigitsExponent[i]);
      if (qv::DecimalToDouble(typedDecimal[i], typedExponent[i]).value != read ||
          (shortRead && *shortRead != read)) {
        std::fprintf(stderr, "the digits of %s are not what the reader reads\n", typed[i].c_str());
        std::abort();
      }
    }
  }
};

const Operands& Pool() {
  static const Operands pool;
  return pool;
}

template <typename F>
void Binary(benchmark::State& state, F op) {
  const Operands& p = Pool();
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(op(p.a[i], p.b[i]));
    i = (i + 1) % kPool;
  }
}

void BM_Add(benchmark::State& s) {
  Binary(s, [](Extended x, Extended y) { return x + y; });
}
void BM_Sub(benchmark::State& s) {
  Binary(s, [](Extended x, Extended y) { return x - y; });
}
void BM_Mul(benchmark::State& s) {
  Binary(s, [](Extended x, Extended y) { return x * y; });
}
void BM_Div(benchmark::State& s) {
  Binary(s, [](Extended x, Extended y) { return x / y; });
}
BENCHMARK(BM_Add);
BENCHMARK(BM_Sub);
BENCHMARK(BM_Mul);
BENCHMARK(BM_Div);

#if QV_HOST_HAS_X87
// The x87 backend's multiply as the operator uses it (whatever backend this build uses), beside
// the bare instructions it runs: load both operands, multiply, store, read the status word.
void BM_X87Multiply(benchmark::State& s) {
  Binary(s, [](Extended x, Extended y) {
    unsigned flags = 0;
    const Extended r = qv::x87::Mul(x, y, flags);
    qv::CheckFlags(flags);
    return r;
  });
}
void BM_X87MultiplyBareInstructions(benchmark::State& s) {
  Binary(s, [](Extended x, Extended y) {
    Extended r;
    std::uint16_t sw;
    asm volatile(
        "fldt %[b]\n\tfldt %[a]\n\tfmul %%st(1), %%st\n\tfstpt %[r]\n\tfstp %%st(0)\n\t"
        "fnstsw %[sw]"
        : [r] "=m"(r), [sw] "=a"(sw)
        : [a] "m"(x), [b] "m"(y)
        : "st", "st(1)");
    benchmark::DoNotOptimize(sw);
    return r;
  });
}
BENCHMARK(BM_X87Multiply);
BENCHMARK(BM_X87MultiplyBareInstructions);
#endif

void BM_SquareRoot(benchmark::State& state) {
  const Operands& p = Pool();
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(qv::SquareRoot(p.a[i]));
    i = (i + 1) % kPool;
  }
}
BENCHMARK(BM_SquareRoot);

// The calculators' powers: a Double base, exponent 2 or 3.
void BM_Power(benchmark::State& state) {
  const Operands& p = Pool();
  const Extended exponents[2] = {qv::Widen(2), qv::Widen(3)};
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(qv::Power(qv::Widen(p.doubles[i]), exponents[i & 1]));
    i = (i + 1) % kPool;
  }
}
BENCHMARK(BM_Power);

void BM_Sine(benchmark::State& state) {
  const Operands& p = Pool();
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(qv::Sine(p.angle[i]));
    i = (i + 1) % kPool;
  }
}
BENCHMARK(BM_Sine);

void BM_DigitString(benchmark::State& state) {
  const Operands& p = Pool();
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(qv::ToDigitString(p.anyDouble[i]));
    i = (i + 1) % kPool;
  }
}
BENCHMARK(BM_DigitString);

void BM_NumberFormat(benchmark::State& state) {
  const Operands& p = Pool();
  const auto form = state.range(0) ? qv::NumberForm::DoubleForm : qv::NumberForm::SingleForm;
  char text[qv::kMaxNumberText];
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(qv::NumberFormat(p.anyDouble[i], form, text));
    benchmark::ClobberMemory();
    i = (i + 1) % kPool;
  }
}
BENCHMARK(BM_NumberFormat)->ArgName("double")->Arg(0)->Arg(1);

// The anchors of the printed form, on the same doubles: the standard library's shortest-free
// conversion to 16 significant digits, and printf's.
void BM_ToCharsGeneral16(benchmark::State& state) {
  const Operands& p = Pool();
  char text[64];
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        std::to_chars(text, text + sizeof text, p.anyDouble[i], std::chars_format::general, 16));
    benchmark::ClobberMemory();
    i = (i + 1) % kPool;
  }
}
BENCHMARK(BM_ToCharsGeneral16);

void BM_SnprintfG16(benchmark::State& state) {
  const Operands& p = Pool();
  char text[64];
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(std::snprintf(text, sizeof text, "%.16g", p.anyDouble[i]));
    benchmark::ClobberMemory();
    i = (i + 1) % kPool;
  }
}
BENCHMARK(BM_SnprintfG16);

// What the printed form cannot do without: the three rounded multiplications that scale each
// double to just below 1, one after the other.
void BM_ScaleForDigits(benchmark::State& state) {
  const Operands& p = Pool();
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(qv::ScaleByPowerOfTen(p.widened[i], p.scaleExponent[i]));
    i = (i + 1) % kPool;
  }
}
BENCHMARK(BM_ScaleForDigits);

// The digits step by step through the backend, as the shortcut must reproduce them.
void BM_DigitStringThroughBackend(benchmark::State& state) {
  const Operands& p = Pool();
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(qv::detail::ToDigitStringThroughBackend(p.anyDouble[i]));
    i = (i + 1) % kPool;
  }
}
BENCHMARK(BM_DigitStringThroughBackend);

void BM_DecimalToDoubleThroughBackend(benchmark::State& state) {
  const Operands& p = Pool();
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        qv::detail::DecimalToDoubleThroughBackend(p.decimal[i], p.decimalExponent[i]));
    i = (i + 1) % kPool;
  }
}
BENCHMARK(BM_DecimalToDoubleThroughBackend);

// Typed text to a Double: the program's reader (the whole field: blanks, sign, digits, point,
// exponent, suffix, then DecimalToDouble), beside the standard library on the same texts.
void BM_ReadTyped(benchmark::State& state) {
  const Operands& p = Pool();
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(qv::ReadField(p.typed[i], qv::FieldKind::Double));
    i = (i + 1) % kPool;
  }
}
BENCHMARK(BM_ReadTyped);

void BM_ReadTypedThroughScanner(benchmark::State& state) {
  const Operands& p = Pool();
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        qv::detail::ReadFieldThroughScanner(p.typed[i], qv::FieldKind::Double));
    i = (i + 1) % kPool;
  }
}
BENCHMARK(BM_ReadTypedThroughScanner);

void BM_ReadTypedFromChars(benchmark::State& state) {
  const Operands& p = Pool();
  std::size_t i = 0;
  for (auto _ : state) {
    double v;
    const std::string& t = p.typed[i];
    benchmark::DoNotOptimize(std::from_chars(t.data(), t.data() + t.size(), v));
    benchmark::DoNotOptimize(v);
    i = (i + 1) % kPool;
  }
}
BENCHMARK(BM_ReadTypedFromChars);

void BM_ReadTypedStrtod(benchmark::State& state) {
  const Operands& p = Pool();
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(std::strtod(p.typed[i].c_str(), nullptr));
    i = (i + 1) % kPool;
  }
}
BENCHMARK(BM_ReadTypedStrtod);

void BM_DecimalToDouble(benchmark::State& state) {
  const Operands& p = Pool();
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(qv::DecimalToDouble(p.decimal[i], p.decimalExponent[i]));
    i = (i + 1) % kPool;
  }
}
BENCHMARK(BM_DecimalToDouble);

// The part of BM_ReadTyped after the scanning: the same numbers as the reader's digits and
// exponent (checked when the pool is made).
void BM_DecimalToDoubleTyped(benchmark::State& state) {
  const Operands& p = Pool();
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(qv::DecimalToDouble(p.typedDecimal[i], p.typedExponent[i]));
    i = (i + 1) % kPool;
  }
}
BENCHMARK(BM_DecimalToDoubleTyped);

// The same numbers by the reader's one product (digits as typed; near a midpoint it hands over).
void BM_ShortDecimalToDoubleTyped(benchmark::State& state) {
  const Operands& p = Pool();
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(qv::ShortDecimalToDouble(p.typedDigits[i], p.typedDigitsExponent[i]));
    i = (i + 1) % kPool;
  }
}
BENCHMARK(BM_ShortDecimalToDoubleTyped);

// Typed inches to printed centimeters: read the line, multiply by the Single 2.54, store, print.
void BM_WholeCalculation(benchmark::State& state) {
  const Operands& p = Pool();
  const Extended factor = qv::Widen(2.54f);
  char text[qv::kMaxNumberText];
  std::size_t i = 0;
  for (auto _ : state) {
    const qv::ReadResult read = qv::ReadField(p.typed[i], qv::FieldKind::Double);
    const double result = qv::StoreDouble(qv::Widen(read.value.number) * factor);
    benchmark::DoNotOptimize(qv::NumberFormat(result, qv::NumberForm::DoubleForm, text));
    benchmark::ClobberMemory();
    i = (i + 1) % kPool;
  }
}
BENCHMARK(BM_WholeCalculation);

}  // namespace

BENCHMARK_MAIN();
