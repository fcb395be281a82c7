// Printing and reading of a million random numbers each, against the standard library's correctly
// rounded conversions. Where the program's rules give another result, the case is counted and
// checked against a model of the rules in plain integer arithmetic: each table multiplication
// rounded to 64 bits, nearest-even, then the fixed-point digits (printing) or the rounding to
// 53 bits (reading).
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "console/numbers/decimal.h"
#include "console/numbers/int128.h"
#include "console/numbers/number_format.h"
#include "console/numbers/power_of_ten_table.h"

namespace qv {
namespace {

// A positive number sig * 2^exp with bit 63 of sig set.
struct Num {
  std::uint64_t sig;
  int exp;
};

Num FromEntry(Extended e) {
  return {e.significand, e.BiasedExponent() - 16383 - 63};
}

Num FromWhole(std::uint64_t n) {
  const int lead = std::countl_zero(n);
  return {n << lead, -lead};
}

// The product rounded to 64 bits, ties to even.
Num Multiply(Num a, Num b) {
  const Uint128 p = Uint128{a.sig} * b.sig;
  const int shift = (p >> 127) ? 64 : 63;
  std::uint64_t sig = static_cast<std::uint64_t>(p >> shift);
  const Uint128 rest = p & ((Uint128{1} << shift) - 1);
  const Uint128 half = Uint128{1} << (shift - 1);
  int exp = a.exp + b.exp + shift;
  if (rest > half || (rest == half && (sig & 1))) {
    if (++sig == 0) {
      sig = 1ull << 63;
      ++exp;
    }
  }
  return {sig, exp};
}

// x * 10^k through the table, group 0, 1, 2 in this order.
Num Scale(Num x, int k) {
  if (k == 0) return x;
  const int sign = k < 0 ? 1 : 0;
  const int m = k < 0 ? -k : k;
  const int j[3] = {m % 8, m / 8 % 8, m / 64 % 8};
  for (int g = 0; g < 3; ++g) {
    if (j[g] != 0) x = Multiply(x, FromEntry(power_table::kGroups[sign][g][j[g] - 1]));
  }
  return x;
}

// A short text without heap allocation: a million of them stay quick under the sanitizers.
class Short {
 public:
  Short() = default;
  Short(std::string_view s) { *this += s; }
  Short& operator+=(std::string_view s) {
    for (char ch : s) *this += ch;
    return *this;
  }
  Short& operator+=(char ch) {
    if (n_ < sizeof c_) c_[n_++] = ch;
    return *this;
  }
  void Append(std::size_t count, char ch) {
    for (std::size_t i = 0; i < count; ++i) *this += ch;
  }
  void StripZeros() {
    while (n_ > 0 && c_[n_ - 1] == '0') --n_;
  }
  std::string_view View() const { return {c_, n_}; }
  operator std::string_view() const { return View(); }
  std::size_t size() const { return n_; }
  friend bool operator==(const Short& a, const Short& b) { return a.View() == b.View(); }

 private:
  char c_[40];
  std::size_t n_ = 0;
};

struct Digits {
  Short text;  // without trailing zeros
  int k;       // 0.text * 10^k
};

// The printing rule for a positive finite Double.
Digits ModelDigits(double v) {
  if (v == 0) return {Short("0"), 0};
  int e2 = 0;
  const double m = std::frexp(v, &e2);  // v = m * 2^e2, 1/2 <= m < 1
  const Num a{static_cast<std::uint64_t>(std::ldexp(m, 64)), e2 - 64};
  const std::int64_t biased = a.exp + 63 + 16383;
  const std::int64_t top8 = static_cast<std::int64_t>(a.sig >> 56);
  const double estimate =
      static_cast<double>(19728 * biased + 77 * (biased / 256) + 154 * top8 - 323162868);
  int k = static_cast<int>(std::floor(estimate / 65536));
  Num y = Scale(a, -k);
  // y >= 1 - 922 * 2^-64
  if (y.exp > -64 || (y.exp == -64 && y.sig >= ~0ull - 921)) {
    ++k;
    y = Multiply(y, FromEntry(power_table::kGroups[1][0][0]));
  }
  EXPECT_TRUE(y.exp >= -72 && y.exp <= -64) << v;
  const Uint128 fixed = (Uint128{y.sig} << (72 + y.exp)) + (Uint128{922} << 8);
  const auto whole = static_cast<std::uint64_t>((fixed * 10000000000000000ull) >> 72);
  char buf[16];
  std::uint64_t rest = whole;
  for (int i = 15; i >= 0; --i, rest /= 10) buf[i] = static_cast<char>('0' + rest % 10);
  EXPECT_EQ(0u, rest) << v;
  Short text(std::string_view(buf, 16));
  text.StripZeros();
  return {text, k};
}

// The printed layout of digits d (no trailing zeros) times 10^q.
Short Layout(bool negative, std::string_view d, int q, int maxDigits, char letter) {
  Short out;
  out += negative ? '-' : ' ';
  const int n = static_cast<int>(d.size());
  const int p = q + n;
  if (q >= -maxDigits && p <= maxDigits) {
    if (p <= 0) {
      out += '.';
      out.Append(static_cast<std::size_t>(-p), '0');
      out += d;
    } else if (p < n) {
      out += d.substr(0, static_cast<std::size_t>(p));
      out += '.';
      out += d.substr(static_cast<std::size_t>(p));
    } else {
      out += d;
      out.Append(static_cast<std::size_t>(p - n), '0');
    }
    return out;
  }
  out += d[0];
  if (n > 1) {
    out += '.';
    out += d.substr(1);
  }
  char exponent[16];
  const int used = std::snprintf(exponent, sizeof exponent, "%c%c%02d", letter,
                                 p - 1 < 0 ? '-' : '+', std::abs(p - 1));
  out += std::string_view(exponent, static_cast<std::size_t>(used));
  return out;
}

// Correct rounding to `digits` digits.
struct Reference {
  Short text;  // stripped
  int k;
};

Reference ReferenceDigits(double a, int digits) {
  char buf[40];
  const auto r = std::to_chars(buf, buf + sizeof buf, a, std::chars_format::scientific, digits - 1);
  Reference ref;
  ref.text += buf[0];
  ref.text += std::string_view(buf + 2, static_cast<std::size_t>(digits - 1));
  ref.text.StripZeros();
  *r.ptr = '\0';  // for atoi
  const char* e = std::find(buf, r.ptr, 'e');
  ref.k = std::atoi(e + 1) + 1;
  return ref;
}

// The exact digits after the `digits`th, to 60 places (the last one made non-zero when a tail
// of 5 and zeros goes on beyond them).
std::string Tail(double a, int digits) {
  char buf[900];
  auto r = std::to_chars(buf, buf + sizeof buf, a, std::chars_format::scientific, digits + 59);
  std::string tail(buf + digits + 1, buf + digits + 61);
  if (tail == "5" + std::string(59, '0')) {
    r = std::to_chars(buf, buf + sizeof buf, a, std::chars_format::scientific, 800);
    const std::string wide(buf, r.ptr);
    const std::string exact = wide.substr(static_cast<std::size_t>(digits) + 1,
                                          wide.find('e') - static_cast<std::size_t>(digits) - 1);
    if (exact.find_first_not_of('0', 1) != std::string::npos) tail[59] = '1';
  }
  return tail;
}

double TailFraction(const std::string& tail) {
  return std::stod("0." + tail.substr(0, 20));
}

bool ExactTie(const std::string& tail) {
  return tail == "5" + std::string(59, '0');
}

// The 16th digit rounds up from 1 - 922 * 10^16 / 2^64 units on: 1.83e-4 above a tie.
const double kUpFrom = 1.0 - 922e16 / 18446744073709551616.0;
// y carries up to four rounded table entries and four rounded products, each off by at most
// 2^-64 relative: 4.4e-3 units of the 16th digit at most.
constexpr double kScalingSlack = 4.4e-3;

struct PrintTally {
  long total = 0;
  long exactTies = 0;       // an exact tie, rounded down where correct rounding went up
  long aboveTie = 0;        // less than 1.83e-20 above a tie: rounded down
  long scaling = 0;         // the rounded scaling moved a near-tie across the threshold
  double worstScaling = 0;  // how far from the threshold, in units of the 16th digit
};

void CheckDouble(double v, PrintTally& tally) {
  ++tally.total;
  const double a = std::fabs(v);
  const Digits model = ModelDigits(a);
  char buffer[kMaxNumberText];
  const std::string_view text(buffer, NumberFormat(v, NumberForm::DoubleForm, buffer));
  const int q = model.k - static_cast<int>(model.text.size());
  ASSERT_EQ(Layout(v < 0, model.text, q, 16, 'D').View(), text) << std::hexfloat << v;
  const Reference ref = ReferenceDigits(a, 16);
  if (ref.text == model.text && ref.k == model.k) return;
  const std::string tail = Tail(a, 16);
  const double t = TailFraction(tail);
  // Rounded down where correct rounding went up, or the other way round near the threshold.
  if (ExactTie(tail)) {
    ++tally.exactTies;
  } else if (t > 0.5 && t < kUpFrom) {
    ++tally.aboveTie;
  } else {
    ASSERT_LE(std::fabs(t - kUpFrom), kScalingSlack)
        << std::hexfloat << v << " printed " << text << " correct " << ref.text.View() << "e"
        << ref.k;
    tally.worstScaling = std::max(tally.worstScaling, std::fabs(t - kUpFrom));
    ++tally.scaling;
  }
}

TEST(NumberFormatRandom, DoubleFormAgainstCorrectRounding) {
  std::mt19937_64 rng(1227);
  PrintTally tally;
  // Every bit pattern but infinities and NaNs: all exponents, denormals included.
  for (int i = 0; i < 810000; ++i) {
    const std::uint64_t bits = rng();
    if (((bits >> 52) & 0x7ff) == 0x7ff) continue;
    CheckDouble(std::bit_cast<double>(bits), tally);
    if (HasFatalFailure()) return;
  }
  // Near ties: the Double nearest a 17-digit decimal ending in 5, and its neighbours.
  std::uniform_int_distribution<std::uint64_t> digits16(1000000000000000ull, 9999999999999999ull);
  std::uniform_int_distribution<int> exponent(-320, 290);
  for (int i = 0; i < 50000; ++i) {
    const std::string s = std::to_string(digits16(rng)) + "5e" + std::to_string(exponent(rng));
    double v = 0;
    std::from_chars(s.data(), s.data() + s.size(), v);
    if (v == 0 || !std::isfinite(v)) continue;
    for (double w : {std::nextafter(v, 0.0), v, std::nextafter(v, INFINITY)}) {
      CheckDouble(w, tally);
      if (HasFatalFailure()) return;
    }
  }
  // Exact ties: whole numbers of 16 digits and a half.
  std::uniform_int_distribution<std::uint64_t> whole(1000000000000000ull, 4503599627370495ull);
  for (int i = 0; i < 50000; ++i) {
    CheckDouble(static_cast<double>(whole(rng)) + 0.5, tally);
    if (HasFatalFailure()) return;
  }
  std::printf(
      "%ld Doubles: %ld exact ties and %ld values just above one rounded down, %ld near ties "
      "moved by the scaling (at most %.2g units from the threshold)\n",
      tally.total, tally.exactTies, tally.aboveTie, tally.scaling, tally.worstScaling);
  EXPECT_GE(tally.total, 1000000);
  // The exact-tie set is about half of the 50000 (the ones correct rounding sends up).
  EXPECT_GT(tally.exactTies, 20000);
  EXPECT_GT(tally.aboveTie, 0);
  EXPECT_LT(tally.scaling, tally.total / 1000);
}

TEST(NumberFormatRandom, SingleFormAgainstCorrectRounding) {
  std::mt19937 rng(48);
  long total = 0;
  long doubleRounded = 0;  // 16 digits first, then 7: a tail just under a half went up
  // An exact half at the 8th digit: half up here, to even in the reference.
  long eighthDigitTies = 0;
  for (int i = 0; i < 200000; ++i) {
    const float f = std::bit_cast<float>(static_cast<std::uint32_t>(rng()));
    if (!std::isfinite(f)) continue;
    ++total;
    const double v = f;
    const Digits model = ModelDigits(std::fabs(v));
    // Seven digits of the sixteen, half up, as one whole number.
    std::string d(model.text.View());
    int q = model.k - static_cast<int>(d.size());
    if (d.size() > 7) {
      std::uint64_t seven = std::stoull(d.substr(0, 7));
      const bool up = d[7] >= '5';
      q += static_cast<int>(d.size()) - 7;
      if (up) ++seven;
      d = std::to_string(seven);
      if (d.size() > 7) {
        d.pop_back();
        ++q;
      }
      while (d.size() > 1 && d.back() == '0') {
        d.pop_back();
        ++q;
      }
    }
    const std::string text = NumberFormat(v, NumberForm::SingleForm);
    ASSERT_EQ(Layout(f < 0, d, v == 0 ? 0 : q, 7, 'E').View(), text) << std::hexfloat << f;
    if (v == 0) continue;
    const Reference ref = ReferenceDigits(std::fabs(v), 7);
    const int k = q + static_cast<int>(d.size());
    if (ref.text.View() == d && ref.k == k) continue;
    // Only a tail within a 16th-digit unit of a half can round differently twice.
    const std::string tail = Tail(std::fabs(v), 7);
    const double t = TailFraction(tail);
    ASSERT_LE(std::fabs(t - 0.5), 1.1e-9) << std::hexfloat << f << " printed " << text;
    if (ExactTie(tail)) {
      ++eighthDigitTies;
    } else {
      ++doubleRounded;
    }
  }
  std::printf("%ld Singles: %ld differ by the double rounding, %ld exact ties at the 8th digit\n",
              total, doubleRounded, eighthDigitTies);
  EXPECT_GE(total, 190000);
}

// Every k of the range, for operands of all significand shapes: the same three roundings in
// the same order as the model.
TEST(ScaleByPowerOfTen, EveryExponentMatchesTheModel) {
  std::mt19937_64 rng(346);
  std::vector<std::uint64_t> operands = {1, 3, 999999999999999999ull, 123456789012345678ull, ~0ull};
  for (int i = 0; i < 20; ++i) operands.push_back(rng() | 1);
  for (std::uint64_t n : operands) {
    for (int k = -346; k <= 346; ++k) {
      const Num want = Scale(FromWhole(n), k);
      const Extended got = ScaleByPowerOfTen(fp::FromUint64(n), k);
      ASSERT_EQ(want.sig, got.significand) << n << "e" << k;
      ASSERT_EQ(want.exp + 63 + 16383, got.BiasedExponent()) << n << "e" << k;
      ASSERT_FALSE(got.Negative());
    }
  }
  // k = 0 returns x untouched, whatever it is.
  const Extended odd = Extended::FromBits(0x8001, 0x1234);
  EXPECT_TRUE(SameBits(odd, ScaleByPowerOfTen(odd, 0)));
}

// ---- Reading ----

// N * 10^k rounded as the reading rule does, or +infinity for its overflow result.
double ModelDecimal(std::uint64_t n, int k, Num& scaled) {
  if (n == 0) return 0;
  k = std::max(-346, std::min(314, k));
  const Num x = Scale(FromWhole(n), k);
  scaled = x;
  // (2 - 2^-53) * 2^1023 and above overflows.
  if (x.exp + 63 > 1023 || (x.exp + 63 == 1023 && x.sig >= 0xFFFFFFFFFFFFFC00ull)) {
    return INFINITY;
  }
  // Keep 53 bits, or fewer below the normal range (down to 2^-1074).
  const int lead = x.exp + 63;
  const int drop = lead >= -1022 ? 11 : 11 + (-1022 - lead);
  if (drop > 64) return 0;
  const Uint128 wide = Uint128{x.sig};
  Uint128 kept = wide >> drop;
  const Uint128 rest = wide & ((Uint128{1} << drop) - 1);
  const Uint128 half = Uint128{1} << (drop - 1);
  if (rest > half || (rest == half && (kept & 1))) ++kept;
  return std::ldexp(static_cast<double>(static_cast<std::uint64_t>(kept)), x.exp + drop);
}

TEST(DecimalToDoubleRandom, AgainstCorrectRounding) {
  std::mt19937_64 rng(31415);
  std::uniform_int_distribution<int> digitCount(1, 18);
  std::uniform_int_distribution<int> digit(0, 9);
  std::uniform_int_distribution<int> exponent(-345, 310);
  long total = 0;
  long lastBit = 0;
  for (int i = 0; i < 1000000; ++i) {
    const int nd = digitCount(rng);
    std::string ds(1, static_cast<char>('1' + digit(rng) % 9));
    for (int j = 1; j < nd; ++j) ds += static_cast<char>('0' + digit(rng));
    const int e = exponent(rng);
    // N: the digits padded to 18; k: the power of ten that goes with it.
    const std::uint64_t n = std::stoull(ds + std::string(static_cast<std::size_t>(18 - nd), '0'));
    const int k = e - (18 - nd);
    const std::string text = ds + "e" + std::to_string(e);
    double want = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), want);
    ASSERT_TRUE(ec == std::errc() || ec == std::errc::result_out_of_range) << text;
    // Out of range: an overflow, or a denormal or zero, which strtod gives exactly.
    if (ec == std::errc::result_out_of_range)
      want = e > 0 ? INFINITY : std::strtod(text.c_str(), nullptr);
    ++total;

    Num scaled{0, 0};
    const double model = ModelDecimal(n, k, scaled);
    const DecimalResult got = DecimalToDouble(n, k);
    ASSERT_EQ(std::isinf(model), got.overflow) << text;
    if (!got.overflow) {
      ASSERT_EQ(std::bit_cast<std::uint64_t>(model), std::bit_cast<std::uint64_t>(got.value))
          << text;
    }
    if (std::bit_cast<std::uint64_t>(model) == std::bit_cast<std::uint64_t>(want)) continue;
    // One unit apart, and the Extended scaling within a few of its units of the halfway point
    // between the two Doubles: the rounding to Extended first decided the last bit.
    const double lower = std::min(model, want);
    const double upper = std::max(model, want);
    ASSERT_EQ(std::nextafter(lower, INFINITY), upper) << text;
    const long double halfway = (static_cast<long double>(lower) + upper) / 2;
    const long double x = std::ldexp(static_cast<long double>(scaled.sig), scaled.exp);
    const long double unit = std::ldexp(1.0L, scaled.exp);
    ASSERT_LE(std::fabs(x - halfway), 4 * unit) << text;
    ++lastBit;
  }
  std::printf("%ld decimals: %ld differ in the last bit from correct rounding\n", total, lastBit);
  // 248 for this seed, each explained above; more would mean a changed scaling or table.
  EXPECT_LE(lastBit, 248);
}

}  // namespace
}  // namespace qv
