#include "console/input/field_reader.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <optional>

#include "console/numbers/decimal.h"

namespace qv {

namespace {

constexpr int kSignificantDigits = 18;
constexpr int kExponentCeiling = 32767;

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n';
}
bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// A cursor over the line that can skip the blanks a number may contain anywhere.
class Scanner {
 public:
  explicit Scanner(std::string_view line) : line_(line) {}

  bool AtEnd() const { return pos_ >= line_.size(); }
  char Peek() const { return AtEnd() ? '\0' : line_[pos_]; }
  void Advance() { ++pos_; }
  void SkipBlanks() {
    while (!AtEnd() && IsBlank(line_[pos_])) ++pos_;
  }
  // Peeks at the next character that is not a blank.
  char PeekPastBlanks() {
    SkipBlanks();
    return Peek();
  }
  std::string_view Rest() const { return line_.substr(pos_); }

 private:
  std::string_view line_;
  std::size_t pos_ = 0;
};

// ---- Stage 1: scanning the typed number ----

// The decimal form as digits: value = N * 10^k, N the first 18 significant digits padded to 18
// (or, from ScanPlainDecimal, all of them as typed: `significant` says how many).
struct DecimalNumber {
  bool negative = false;
  bool zero = true;  // no nonzero digit before the exponent part
  std::uint64_t n = 0;
  int k = 0;
  bool pointOrExponent = false;
  int integerDigits = 0;  // significant digits before the point (all of them, not just 18)
  int significant = kSignificantDigits;  // digits in n: 18 once padded
};

// The radix form's value after the 16/32-bit reading.
struct RadixNumber {
  std::int64_t value = 0;
};

// Padded to 18 digits by one multiplication: a chain of them cost more than the whole scan.
void PadTo18Digits(DecimalNumber& d, int significant) {
  static constexpr auto kPowersOfTen = [] {
    std::array<std::uint64_t, kSignificantDigits + 1> p{};
    p[0] = 1;
    for (std::size_t i = 1; i < p.size(); ++i) p[i] = p[i - 1] * 10;
    return p;
  }();
  if (significant < kSignificantDigits) {
    d.n *= kPowersOfTen[static_cast<std::size_t>(kSignificantDigits - significant)];
  }
  d.zero = significant == 0;
}

DecimalNumber ScanDecimal(Scanner& s) {
  DecimalNumber d;
  char c = s.PeekPastBlanks();
  if (c == '+' || c == '-') {
    d.negative = c == '-';
    s.Advance();
  }

  int significant = 0;           // significant digits seen, including those beyond the 18th
  int leadingFractionZeros = 0;  // zeros after the point before the first significant digit
  bool seenPoint = false;
  for (;;) {
    c = s.PeekPastBlanks();
    if (IsDigit(c)) {
      s.Advance();
      const int digit = c - '0';
      if (significant == 0 && digit == 0) {
        if (seenPoint) ++leadingFractionZeros;
        continue;
      }
      if (significant < kSignificantDigits) d.n = d.n * 10 + static_cast<std::uint64_t>(digit);
      ++significant;
      if (!seenPoint) ++d.integerDigits;
    } else if (c == '.' && !seenPoint) {
      s.Advance();
      seenPoint = true;
      d.pointOrExponent = true;
    } else {
      break;
    }
  }
  PadTo18Digits(d, significant);

  int exponent = 0;
  c = s.PeekPastBlanks();
  if (c == 'E' || c == 'e' || c == 'D' || c == 'd') {
    s.Advance();
    d.pointOrExponent = true;
    bool negativeExponent = false;
    c = s.PeekPastBlanks();
    if (c == '+' || c == '-') {
      negativeExponent = c == '-';
      s.Advance();
    }
    while (IsDigit(c = s.PeekPastBlanks())) {
      s.Advance();
      exponent = std::min(exponent * 10 + (c - '0'), kExponentCeiling);
    }
    if (negativeExponent) exponent = -exponent;
  }

  // 0.d1d2... * 10^position, and N holds d1..d18 as a whole number.
  const int position = d.integerDigits > 0 ? d.integerDigits : -leadingFractionZeros;
  d.k = position - kSignificantDigits + exponent;
  return d;
}

// The common line in one pass: blanks only around it, an optional sign, digits with at most
// one point, at most 18 significant digits, an optional exponent part of at most 4 digits,
// nothing else. Gives the same number as ScanDecimal (not padded), or false for any other line
// (which then goes through ScanDecimal and the rest of ReadNumber). Filled in place: a copy of
// the number, written field by field and read whole, waited for the stores to land.
bool ScanPlainDecimal(std::string_view line, DecimalNumber& d) {
  const char* p = line.data();
  const char* end = p + line.size();
  while (p < end && IsBlank(*p)) ++p;
  while (end > p && IsBlank(end[-1])) --end;
  if (p < end && (*p == '+' || *p == '-')) {
    d.negative = *p == '-';
    ++p;
  }
  const char* const mantissa = p;
  while (p < end && *p == '0') ++p;
  const char* const integer = p;
  // Wraps harmlessly past 19 digits: such a line is refused below.
  while (p < end && IsDigit(*p)) d.n = d.n * 10 + static_cast<std::uint64_t>(*p++ - '0');
  d.integerDigits = static_cast<int>(p - integer);
  int fractionDigits = 0;
  int leadingFractionZeros = 0;
  if (p < end && *p == '.') {
    ++p;
    d.pointOrExponent = true;
    if (d.integerDigits == 0) {
      const char* const zeros = p;
      while (p < end && *p == '0') ++p;
      leadingFractionZeros = static_cast<int>(p - zeros);
    }
    const char* const fraction = p;
    while (p < end && IsDigit(*p)) d.n = d.n * 10 + static_cast<std::uint64_t>(*p++ - '0');
    fractionDigits = static_cast<int>(p - fraction);
  }
  const int significant = d.integerDigits + fractionDigits;
  // No digit at all (a lone sign or point) is left to the full scanner, as are long numbers.
  if (p == mantissa || (p == mantissa + 1 && *mantissa == '.')) return false;
  if (significant > kSignificantDigits) return false;

  int exponent = 0;
  if (p < end && (*p == 'E' || *p == 'e' || *p == 'D' || *p == 'd')) {
    ++p;
    d.pointOrExponent = true;
    bool negativeExponent = false;
    if (p < end && (*p == '+' || *p == '-')) {
      negativeExponent = *p == '-';
      ++p;
    }
    // At most four digits, so the exponent stays far below its ceiling.
    for (const char* const digits = p; p < end && IsDigit(*p); ++p) {
      if (p - digits == 4) return false;
      exponent = exponent * 10 + (*p - '0');
    }
    if (negativeExponent) exponent = -exponent;
  }
  if (p != end) return false;

  // The digits stay as typed: value = n * 10^k. StorePlainDecimal pads them if it must.
  d.zero = significant == 0;
  const int position = d.integerDigits > 0 ? d.integerDigits : -leadingFractionZeros;
  d.k = position - significant + exponent;
  d.significant = significant;
  return true;
}

// The "&" has been read. Nothing is skipped from here on: the radix form allows no blanks.
std::optional<RadixNumber> ScanRadix(Scanner& s) {
  int base = 8;
  const char prefix = s.Peek();
  if (prefix == 'H' || prefix == 'h') {
    base = 16;
    s.Advance();
  } else if (prefix == 'O' || prefix == 'o') {
    s.Advance();
  }
  bool negative = false;
  if (s.Peek() == '+' || s.Peek() == '-') {
    negative = s.Peek() == '-';
    s.Advance();
  }
  std::uint64_t value = 0;
  for (;;) {
    const char c = s.Peek();
    int digit;
    if (c >= '0' && c <= '9') {
      digit = c - '0';
    } else if (base == 16 && c >= 'A' && c <= 'F') {
      digit = c - 'A' + 10;
    } else if (base == 16 && c >= 'a' && c <= 'f') {
      digit = c - 'a' + 10;
    } else {
      break;
    }
    if (digit >= base) break;
    s.Advance();
    value = value * static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(digit);
    if (value > 0xFFFFFFFFu) return std::nullopt;
  }
  std::uint32_t bits = static_cast<std::uint32_t>(value);
  if (negative) bits = ~bits + 1u;
  RadixNumber r;
  if (bits <= 0xFFFFu) {
    r.value = bits >= 0x8000u ? static_cast<std::int64_t>(bits) - 0x10000 : bits;
  } else {
    r.value = bits >= 0x80000000u ? static_cast<std::int64_t>(bits) - 0x100000000LL : bits;
  }
  return r;
}

// ---- Stage 2: the type suffix ----

// The whole value of a decimal number written without point or exponent part, when it has at
// most `maxDigits` significant digits (enough for the suffix ranges).
std::optional<std::int64_t> WholeValue(const DecimalNumber& d, int maxDigits) {
  if (d.pointOrExponent) return std::nullopt;
  if (d.zero) return 0;
  if (d.integerDigits > maxDigits) return std::nullopt;
  std::uint64_t v = d.n;
  for (int i = d.integerDigits; i < kSignificantDigits; ++i) v /= 10;
  const auto magnitude = static_cast<std::int64_t>(v);
  return d.negative ? -magnitude : magnitude;
}

bool InRangeFor(char suffix, std::optional<std::int64_t> whole) {
  if (!whole) return false;
  if (suffix == '%') return *whole >= -32768 && *whole <= 32767;
  return *whole >= -2147483648LL && *whole <= 2147483647LL;
}

// ---- Stage 3: the binary value of the field ----

ReadResult Store(double value, FieldKind kind) {
  ReadResult r;
  r.status = ReadStatus::Ok;
  if (kind == FieldKind::Single) {
    const float f = static_cast<float>(value);
    if (std::isinf(f)) {
      r.status = ReadStatus::Overflow;
      return r;
    }
    value = f;
  }
  r.value.number = value;
  return r;
}

ReadResult Rejected(ReadStatus status) {
  ReadResult r;
  r.status = status;
  return r;
}

ReadResult StoreDecimal(const DecimalNumber& decimal, FieldKind kind) {
  if (decimal.zero) return Store(0.0, kind);
  const DecimalResult converted = DecimalToDouble(decimal.n, decimal.k);
  if (converted.overflow) return Rejected(ReadStatus::Overflow);
  return Store(decimal.negative ? -converted.value : converted.value, kind);
}

// A number from ScanPlainDecimal, its digits not padded: most of what people type has few
// digits and a small exponent, which one product converts.
ReadResult StorePlainDecimal(const DecimalNumber& decimal, FieldKind kind) {
  if (decimal.zero) return Store(0.0, kind);
  if (const std::optional<double> near = ShortDecimalToDouble(decimal.n, decimal.k)) {
    return Store(decimal.negative ? -*near : *near, kind);
  }
  DecimalNumber padded = decimal;
  padded.k -= kSignificantDigits - decimal.significant;
  PadTo18Digits(padded, decimal.significant);
  return StoreDecimal(padded, kind);
}

ReadResult ReadText(std::string_view line) {
  Scanner s(line);
  s.SkipBlanks();
  ReadResult r;
  if (s.Peek() == '"') {
    s.Advance();
    std::string_view rest = s.Rest();
    const std::size_t close = rest.find('"');
    if (close == std::string_view::npos) {
      r.value.text = std::string(rest);
    } else {
      r.value.text = std::string(rest.substr(0, close));
      for (char c : rest.substr(close + 1)) {
        if (!IsBlank(c)) return Rejected(ReadStatus::Redo);
      }
    }
  } else {
    std::string_view rest = s.Rest();
    if (rest.find(',') != std::string_view::npos) return Rejected(ReadStatus::Redo);
    const std::size_t last = rest.find_last_not_of(' ');
    r.value.text =
        last == std::string_view::npos ? std::string() : std::string(rest.substr(0, last + 1));
  }
  r.status = ReadStatus::Ok;
  return r;
}

ReadResult ReadNumber(std::string_view line, FieldKind kind) {
  Scanner s(line);
  const bool radix = s.PeekPastBlanks() == '&';
  std::optional<RadixNumber> radixNumber;
  DecimalNumber decimal;
  if (radix) {
    s.Advance();
    radixNumber = ScanRadix(s);
    if (!radixNumber) return Rejected(ReadStatus::Redo);
  } else {
    decimal = ScanDecimal(s);
  }

  bool typeMismatch = false;
  const char suffix = s.PeekPastBlanks();
  if (suffix == '#' || suffix == '!' || suffix == '%' || suffix == '&') {
    s.Advance();
    if (suffix == '%' || suffix == '&') {
      const std::optional<std::int64_t> whole =
          radix ? std::optional<std::int64_t>(radixNumber->value) : WholeValue(decimal, 10);
      typeMismatch = !InRangeFor(suffix, whole);
    }
  }
  s.SkipBlanks();
  if (!s.AtEnd()) return Rejected(ReadStatus::Redo);
  if (typeMismatch) return Rejected(ReadStatus::TypeMismatch);

  if (radix) return Store(static_cast<double>(radixNumber->value), kind);
  return StoreDecimal(decimal, kind);
}

}  // namespace

ReadResult ReadField(std::string_view line, FieldKind kind) {
  if (kind == FieldKind::Text) return ReadText(line);
  if (DecimalNumber plain; ScanPlainDecimal(line, plain)) return StorePlainDecimal(plain, kind);
  return ReadNumber(line, kind);
}

ReadResult detail::ReadFieldThroughScanner(std::string_view line, FieldKind kind) {
  if (kind == FieldKind::Text) return ReadText(line);
  return ReadNumber(line, kind);
}

}  // namespace qv
