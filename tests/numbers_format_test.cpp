// Printed numbers: the documented printed forms, and the digits of a million random Doubles
// against the correctly rounded digits of the standard library.
#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <random>
#include <string>

#include "console/numbers/extended.h"
#include "console/numbers/number_format.h"
#include "numbers_big_integer.h"

namespace qv {
namespace {

std::string Item(double v, NumberForm form) {
  return NumberFormat(v, form) + " ";
}
std::string SingleItem(float f) {
  return Item(static_cast<double>(f), NumberForm::SingleForm);
}
std::string DoubleItem(double d) {
  return Item(d, NumberForm::DoubleForm);
}

// The digits as a text with their exponent, for comparing two digit strings.
std::string Spelled(const DigitString& ds) {
  return std::string(ds.digits.data(), static_cast<std::size_t>(ds.count)) + " e" +
         std::to_string(ds.exponent);
}

// The integer shortcut gives the digits of the steps through the backend.
void ExpectSameAsThroughBackend(double v) {
  EXPECT_EQ(Spelled(detail::ToDigitStringThroughBackend(v)), Spelled(ToDigitString(v))) << v;
}

// Values the program computes come from its own arithmetic: an Extended stored once.
double StoredDouble(Extended e) {
  return StoreDouble(e);
}
float StoredSingle(Extended e) {
  return StoreSingle(e);
}

struct PrintedCase {
  const char* what;
  double doubleValue;
  const char* doubleForm;
  std::optional<float> singleValue;  // the Single of the same decimal value, where shown
  const char* singleForm;
};

const PrintedCase kPrintedCases[] = {
    {"27", 27, " 27 ", 27.0f, " 27 "},
    {"0.5", 0.5, " .5 ", 0.5f, " .5 "},
    {"-2.5", -2.5, "-2.5 ", -2.5f, "-2.5 "},
    {"1/3", StoredDouble(Widen(1) / Widen(3)), " .3333333333333333 ",
     StoredSingle(Widen(1) / Widen(3)), " .3333333 "},
    {"2/3", StoredDouble(Widen(2) / Widen(3)), " .6666666666666666 ",
     StoredSingle(Widen(2) / Widen(3)), " .6666667 "},
    {"1/7", StoredDouble(Widen(1) / Widen(7)), " .1428571428571428 ",
     StoredSingle(Widen(1) / Widen(7)), " .1428571 "},
    {"0.1", 0.1, " .1 ", 0.1f, " .1 "},
    {"-0.001", -0.001, "-.001 ", -0.001f, "-.001 "},
    {"0", 0.0, " 0 ", 0.0f, " 0 "},
    {"-0", -0.0, " 0 ", -0.0f, " 0 "},
    {"100", 100, " 100 ", 100.0f, " 100 "},
    {"1234567", 1234567, " 1234567 ", 1234567.0f, " 1234567 "},
    {"12345678", 12345678, " 12345678 ", 12345678.0f, " 1.234568E+07 "},
    {"123456789", 123456789, " 123456789 ", 123456789.0f, " 1.234568E+08 "},
    {"10000000", 10000000, " 10000000 ", 10000000.0f, " 1E+07 "},
    {"9999999.5", 9999999.5, " 9999999.5 ", 9999999.5f, " 1E+07 "},
    {"10^15", 1e15, " 1000000000000000 ", 1e15f, " 1E+15 "},
    {"10^16", 1e16, " 1D+16 ", 1e16f, " 1E+16 "},
    {"10^100", 1e100, " 1D+100 ", std::nullopt, nullptr},
    {"largest Double", std::numeric_limits<double>::max(), " 1.797693134862316D+308 ", std::nullopt,
     nullptr},
    {"10^-5", 1e-5, " .00001 ", 1e-5f, " .00001 "},
    {"10^-7", 1e-7, " .0000001 ", 1e-7f, " .0000001 "},
    {"1.5*10^-7", 1.5e-7, " .00000015 ", 1.5e-7f, " 1.5E-07 "},
    {"10^-8", 1e-8, " .00000001 ", 1e-8f, " 1E-08 "},
    {"10^-16", 1e-16, " .0000000000000001 ", 1e-16f, " 1E-16 "},
    {"1.5*10^-16", 1.5e-16, " 1.5D-16 ", 1.5e-16f, " 1.5E-16 "},
    {"3.14159265358979", 3.14159265358979, " 3.14159265358979 ", 3.14159265358979f, " 3.141593 "},
    {"Single pi", static_cast<double>(3.14159265358979f), " 3.141592741012573 ", 3.14159265358979f,
     " 3.141593 "},
    {"Single 0.3048", static_cast<double>(0.3048f), " .3048000037670135 ", 0.3048f, " .3048 "},
    {"Single 2.54", static_cast<double>(2.54f), " 2.539999961853027 ", 2.54f, " 2.54 "},
    {"100 * Single pi", StoredDouble(Widen(100) * Widen(3.14159265358979f)), " 314.1592741012573 ",
     std::nullopt, nullptr},
    {"sqrt 2", StoredDouble(SquareRoot(Widen(2))), " 1.414213562373095 ", std::nullopt, nullptr},
    // Exact tie at the 17th digit: rounds down.
    {"tie 3140147626099858.5", 3140147626099858.5, " 3140147626099858 ", std::nullopt, nullptr},
    // Beyond the shown ones: the exponent with three digits both ways, and denormals.
    {"smallest denormal", 0x1p-1074, " 4.940656458412465D-324 ", std::nullopt, nullptr},
    {"1.5e-300", 1.5e-300, " 1.5D-300 ", std::nullopt, nullptr},
    {"smallest Single denormal", static_cast<double>(0x1p-149f), " 1.401298464324817D-45 ",
     0x1p-149f, " 1.401298E-45 "},
    {"largest Single", static_cast<double>(std::numeric_limits<float>::max()),
     " 3.402823466385289D+38 ", std::numeric_limits<float>::max(), " 3.402823E+38 "},
    // Seven nines of a Single round up into a single digit 1.
    {"9.9999997E-5", static_cast<double>(9.9999997e-5f), " 9.999999747378752D-05 ", 9.9999997e-5f,
     " .0001 "},
    {"12345.675", 12345.675, " 12345.675 ", 12345.675f, " 12345.67 "},
    {"1e17", 1e17, " 1D+17 ", 1e17f, " 1E+17 "},
    {"-123.456", -123.456, "-123.456 ", -123.456f, "-123.456 "},
};

TEST(NumberFormat, PrintedFormsInBothForms) {
  for (const PrintedCase& c : kPrintedCases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.doubleForm, DoubleItem(c.doubleValue));
    ExpectSameAsThroughBackend(c.doubleValue);
    if (c.singleValue) {
      EXPECT_EQ(c.singleForm, SingleItem(*c.singleValue));
      ExpectSameAsThroughBackend(static_cast<double>(*c.singleValue));
    }
  }
}

// A value near a tie just above it rounds down only within 1.83e-20 of y; clearly above, up.
TEST(NumberFormat, SixteenthDigitRoundsHalfUpOffExactTies) {
  // 2^53 + 1 spacing at this magnitude is 0.5: x.5 values are exact ties at the 17th digit.
  EXPECT_EQ(" 1234567890123456 ", DoubleItem(1234567890123456.5));
  EXPECT_EQ(" 1234567890123457 ", DoubleItem(1234567890123456.75));
  EXPECT_EQ(" 1234567890123457 ", DoubleItem(1234567890123457.5));  // odd digit: still down
  EXPECT_EQ(" 1234567890123458 ", DoubleItem(1234567890123457.75));
}

TEST(NumberFormat, BufferFormMatchesStringForm) {
  char buffer[kMaxNumberText];
  std::size_t n = NumberFormat(-1.797693134862316e-300, NumberForm::DoubleForm, buffer);
  EXPECT_EQ("-1.797693134862316D-300", std::string(buffer, n));
}

TEST(DigitString, ZeroAndDigitsWithExponent) {
  struct Case {
    double value;
    const char* digits;
    int exponent;
  };
  const Case cases[] = {
      {0.0, "0", 0},
      {-0.0, "0", 0},
      {1.0, "1", 1},
      {27, "27", 2},
      {0.5, "5", 0},
      {0.001, "1", -2},
      {1e300, "1", 301},
      {-2.5, "25", 1},
      {0x1p-1074, "4940656458412465", -323},
      {1e16, "1", 17},
      {9999999999999998, "9999999999999998", 16},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    DigitString ds = ToDigitString(c.value);
    EXPECT_EQ(c.digits, std::string(ds.digits.data(), static_cast<std::size_t>(ds.count)));
    EXPECT_EQ(c.exponent, ds.exponent);
    ExpectSameAsThroughBackend(c.value);
  }
}

// ---- A million random Doubles against std::to_chars ----

struct Reference {
  std::string digits;  // 16 digits, correctly rounded (ties to even)
  int exponent;        // as in 0.d1...d16 * 10^exponent
};

// Correctly rounded 16 digits.
Reference ReferenceDigits(double a) {
  char buf[128];
  auto r = std::to_chars(buf, buf + sizeof buf, a, std::chars_format::scientific, 15);
  std::string s(buf, r.ptr);
  Reference ref;
  ref.digits = s.substr(0, 1) + s.substr(2, 15);
  ref.exponent = std::atoi(s.c_str() + s.find('e') + 1) + 1;
  return ref;
}

// How far the exact value lies from the rounding point of `ref`: the exact value beyond the
// 16th digit, in units of that digit, in [-.5, .5]. Only needed where the digits differ.
double Remainder(double a, const Reference& ref) {
  char buf[128];
  // Sixty digits after the 16th: the exact tail to far more precision than needed.
  auto r = std::to_chars(buf, buf + sizeof buf, a, std::chars_format::scientific, 75);
  std::string wide(buf, r.ptr);
  std::string tail = wide.substr(17, 60);
  double frac = std::stod("0." + tail);  // beyond the 16th digit of the truncated value
  std::string truncated = wide.substr(0, 1) + wide.substr(2, 15);
  // The reference digits are the truncated ones or one more; the remainder is signed from them.
  return truncated == ref.digits ? frac : frac - 1.0;
}

std::string Stripped(const std::string& digits) {
  std::size_t end = digits.find_last_not_of('0');
  return end == std::string::npos ? "0" : digits.substr(0, end + 1);
}

struct Tally {
  long total = 0;
  long exactTieDown = 0;  // an exact tie, rounded down where to_chars went to even (up)
  long nearTie = 0;       // within the scaling tolerance of a tie, off by one unit
};

// The 16 digits come from y = a * 10^-k after up to four rounded multiplications by rounded
// table entries: a relative error of at most 8 half-units of 2^-63, under 5e-3 of a unit of the
// 16th digit. Only that close to a tie may the digits differ from the correctly rounded ones.
constexpr double kTieTolerance = 5e-3;

void CheckOne(double a, Tally& tally) {
  ++tally.total;
  Reference ref = ReferenceDigits(a);
  DigitString ds = ToDigitString(a);
  std::string got(ds.digits.data(), static_cast<std::size_t>(ds.count));
  ASSERT_NE('0', got[0]) << a;
  std::string want = Stripped(ref.digits);
  if (got == want && ds.exponent == ref.exponent) return;
  // Off by one unit: allowed only at a tie or within the tolerance of one.
  const double remainder = Remainder(a, ref);
  double fromTie = std::fabs(std::fabs(remainder) - 0.5);
  ASSERT_LE(fromTie, kTieTolerance) << std::hexfloat << a << " got " << got << "e" << ds.exponent
                                    << " want " << want << "e" << ref.exponent;
  if (remainder == -0.5) {
    ++tally.exactTieDown;  // to_chars rounded the tie to the even digit above
  } else {
    ++tally.nearTie;
  }
}

// The sign of x * 2^s - 10^p, in whole numbers.
int CompareWithPowerOfTen(std::uint64_t x, int s, int p) {
  Big left(x);
  Big right(1);
  if (p >= 0) {
    right = Big::PowerOfTen(p);
  } else {
    left = left.Times(Big::PowerOfTen(-p));
  }
  if (s >= 0) {
    left.ShiftLeft(s);
  } else {
    right.ShiftLeft(-s);
  }
  return Compare(left, right);
}

// Whether the exponent estimate is k or k - 1 (10^(k-1) <= a < 10^k) for every a with the
// biased exponent E: a lies in [t, t + 1) * 2^(E - bias - 7) for its top 8 bits t, so it must be
// that 10^(estimate - 1) <= t * 2^(E - bias - 7) and (t + 1) * 2^(E - bias - 7) <= 10^(estimate +
// 1).
bool EstimateHoldsAt(int biased) {
  const int s = biased - Extended::kBias - 7;
  for (std::uint64_t t = 128; t < 256; ++t) {
    const int estimate = detail::DecimalExponentEstimate(biased, static_cast<int>(t));
    if (CompareWithPowerOfTen(t, s, estimate - 1) < 0) return false;
    if (CompareWithPowerOfTen(t + 1, s, estimate + 1) > 0) return false;
  }
  return true;
}

TEST(DigitString, ExponentEstimateHoldsOverItsWholeStatedRange) {
  const int kSmallestDouble = Extended::kBias - 1074;  // 2^-1074, widened
  const int kLargestDouble = Extended::kBias + 1023;
  for (int biased : {detail::kEstimateLowestExponent, kSmallestDouble, Extended::kBias,
                     kLargestDouble, detail::kEstimateHighestExponent}) {
    EXPECT_TRUE(EstimateHoldsAt(biased)) << biased;
  }
  // One step beyond either end it fails for some top bits: the stated range is all there is.
  EXPECT_FALSE(EstimateHoldsAt(detail::kEstimateLowestExponent - 1));
  EXPECT_FALSE(EstimateHoldsAt(detail::kEstimateHighestExponent + 1));
}

TEST(DigitString, MatchesCorrectRoundingForRandomDoubles) {
  std::mt19937_64 rng(20261222);
  Tally tally;
  // Every bit pattern but infinities and NaNs: all exponents, denormals included.
  for (int i = 0; i < 1000000; ++i) {
    std::uint64_t bits = rng() & 0x7fffffffffffffffull;
    if ((bits >> 52) == 0x7ff) continue;
    CheckOne(std::bit_cast<double>(bits), tally);
    if (HasFatalFailure()) return;
  }
  // Near ties: 17-digit decimals ending in 5, each read as the nearest Double.
  std::uniform_int_distribution<std::uint64_t> digits17(10000000000000000ull, 99999999999999999ull);
  std::uniform_int_distribution<int> exponent(-335, 291);  // within the Double range
  long inexactCount = 0;
  for (int i = 0; i < 100000; ++i) {
    std::uint64_t d = digits17(rng) / 10 * 10 + 5;
    std::string text = std::to_string(d) + "e" + std::to_string(exponent(rng));
    double v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || v == 0) continue;
    CheckOne(v, tally);
    ++inexactCount;
    if (HasFatalFailure()) return;
  }
  // Exact ties: 16-digit whole numbers plus one half, all exactly held below 2^53.
  std::uniform_int_distribution<std::uint64_t> whole(1000000000000000ull, 4503599627370495ull);
  long tiesRoundedDown = 0;
  for (int i = 0; i < 100000; ++i) {
    double v = static_cast<double>(whole(rng)) + 0.5;
    DigitString ds = ToDigitString(v);
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, std::floor(v), std::chars_format::fixed, 0);
    EXPECT_EQ(Stripped(std::string(buf, r.ptr)),
              std::string(ds.digits.data(), static_cast<std::size_t>(ds.count)))
        << std::fixed << v;
    ++tiesRoundedDown;
  }
  std::printf(
      "checked %ld random Doubles (%ld near ties): %ld exact ties rounded down, %ld near "
      "ties one unit off; %ld exact ties all rounded down\n",
      tally.total, inexactCount, tally.exactTieDown, tally.nearTie, tiesRoundedDown);
  // The scaling error can move the 16th digit only for values this close to a tie; a random
  // bit pattern is that close about once in a hundred, so far fewer than 1% may differ.
  EXPECT_LT(tally.nearTie, tally.total / 100);
}

// NumberFormat's text reads back as the 16-digit value: the layout keeps digits and exponent.
TEST(NumberFormat, TextReadsBackAsItsDigitsForRandomDoubles) {
  std::mt19937_64 rng(7);
  for (int i = 0; i < 200000; ++i) {
    double v = std::bit_cast<double>(rng());
    if (!std::isfinite(v)) continue;
    std::string text = NumberFormat(v, NumberForm::DoubleForm);
    ASSERT_EQ(v < 0 ? '-' : ' ', text[0]);
    std::string number = text.substr(1);
    std::size_t d = number.find('D');
    if (d != std::string::npos) number[d] = 'e';
    ASSERT_LE(text.size(), kMaxNumberText);
    DigitString ds = ToDigitString(v);
    std::string ref = "0." + std::string(ds.digits.data(), static_cast<std::size_t>(ds.count)) +
                      "e" + std::to_string(ds.exponent);
    double back = 0;
    double want = 0;
    std::from_chars(number.data(), number.data() + number.size(), back);
    std::from_chars(ref.data(), ref.data() + ref.size(), want);
    ASSERT_EQ(want, back) << text;
    // Fixed notation exactly when the value needs no more than 16 places either side.
    int q = ds.exponent - ds.count;
    bool fixed = v == 0 || (q >= -16 && ds.exponent <= 16);
    ASSERT_EQ(fixed, d == std::string::npos) << text;
  }
}

}  // namespace
}  // namespace qv
