// Reads arbitrary lines of up to 255 bytes as Text, Single and Double fields and checks the
// results against what the field rules promise:
//  - Text against a small reference reader written from the rules (quotes, commas, blanks);
//  - a Single field is the Double reading rounded to the nearest Single, or "Overflow" when that
//    rounding leaves the Single range; both kinds agree on every rejection;
//  - plain decimal numbers agree with the C library's correctly rounded strtod (of the first 18
//    significant digits) to within one unit in the last place, and overflow exactly where it
//    overflows;
//  - radix numbers (&H, &O, &) against their two's-complement reading.

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "console/input/field_reader.h"

namespace {

[[noreturn]] void Fail(const char* what, std::string_view line) {
  std::fprintf(stderr, "field reader: %s\nline (%zu bytes):", what, line.size());
  for (unsigned char c : line) std::fprintf(stderr, " %02x", c);
  std::fprintf(stderr, "\n");
  std::abort();
}

bool IsBlank(unsigned char c) {
  return c == ' ' || c == '\t' || c == '\n';
}

// The Text rules: leading blanks skipped; a quoted text runs to the next quote (or the end) and
// only blanks may follow it; otherwise the text runs to the end, a comma rejects the line, and
// trailing spaces (32 only) are dropped.
std::optional<std::string> ReferenceText(std::string_view line) {
  std::size_t i = 0;
  while (i < line.size() && IsBlank(line[i])) ++i;
  if (i < line.size() && line[i] == '"') {
    std::size_t close = line.find('"', i + 1);
    if (close == std::string_view::npos) return std::string(line.substr(i + 1));
    for (std::size_t j = close + 1; j < line.size(); ++j) {
      if (!IsBlank(line[j])) return std::nullopt;
    }
    return std::string(line.substr(i + 1, close - i - 1));
  }
  std::string_view rest = line.substr(i);
  if (rest.find(',') != std::string_view::npos) return std::nullopt;
  while (!rest.empty() && rest.back() == ' ') rest.remove_suffix(1);
  return std::string(rest);
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// A plain decimal number without blanks, suffix or D exponent: [sign] digits [. digits]
// [E [sign] 1-4 digits], with at least one mantissa digit. Returns the string strtod must see:
// the first 18 significant digits, later ones read as 0, with the exponent moved to match.
struct PlainDecimal {
  std::string oracle;
  bool allZero = false;
};
std::optional<PlainDecimal> ParsePlainDecimal(std::string_view s) {
  std::size_t i = 0;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  std::string digits;   // significant digits, leading zeros dropped
  long pointShift = 0;  // power of ten of the first significant digit, plus one
  bool seenPoint = false;
  bool anyDigit = false;
  for (; i < s.size(); ++i) {
    char c = s[i];
    if (IsDigit(c)) {
      anyDigit = true;
      if (digits.empty() && c == '0') {
        if (seenPoint) --pointShift;
        continue;
      }
      digits.push_back(digits.size() < 18 ? c : '0');
      if (!seenPoint) ++pointShift;
    } else if (c == '.' && !seenPoint) {
      seenPoint = true;
    } else {
      break;
    }
  }
  if (!anyDigit) return std::nullopt;
  long exponent = 0;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    bool expNegative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) expNegative = s[i++] == '-';
    std::size_t start = i;
    while (i < s.size() && IsDigit(s[i])) {
      // Only up to four digits are a plain exponent; do not let a longer run overflow.
      if (i - start < 4) exponent = exponent * 10 + (s[i] - '0');
      ++i;
    }
    if (i == start || i - start > 4) return std::nullopt;
    if (expNegative) exponent = -exponent;
  }
  if (i != s.size()) return std::nullopt;
  PlainDecimal out;
  if (digits.empty()) {
    out.allZero = true;
    return out;
  }
  // 0.d1d2... * 10^pointShift * 10^exponent.
  out.oracle = (negative ? "-0." : "0.") + digits + "e" + std::to_string(pointShift + exponent);
  return out;
}

// &H hex (up to 8 digits) or &O / & octal (up to 11 digits), optional sign after the prefix.
// Returns the value as read, or nullopt for "not a radix number of this shape"; sets
// `tooWide` when the digits need more than 32 bits.
std::optional<double> ParseRadix(std::string_view s, bool& tooWide) {
  tooWide = false;
  if (s.empty() || s[0] != '&') return std::nullopt;
  std::size_t i = 1;
  unsigned base = 8;
  std::size_t maxDigits = 11;
  if (i < s.size() && (s[i] == 'h' || s[i] == 'H')) {
    base = 16;
    maxDigits = 8;
    ++i;
  } else if (i < s.size() && (s[i] == 'o' || s[i] == 'O')) {
    ++i;
  }
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  std::uint64_t value = 0;
  std::size_t count = 0;
  for (; i < s.size(); ++i, ++count) {
    char c = s[i];
    unsigned d;
    if (c >= '0' && c <= '9') {
      d = static_cast<unsigned>(c - '0');
    } else if (base == 16 && c >= 'a' && c <= 'f') {
      d = static_cast<unsigned>(c - 'a' + 10);
    } else if (base == 16 && c >= 'A' && c <= 'F') {
      d = static_cast<unsigned>(c - 'A' + 10);
    } else {
      return std::nullopt;
    }
    if (d >= base) return std::nullopt;
    value = value * base + d;
  }
  if (count > maxDigits) return std::nullopt;
  if (value > 0xFFFFFFFFu) {
    tooWide = true;
    return 0.0;
  }
  std::uint32_t u = static_cast<std::uint32_t>(value);
  if (negative) u = static_cast<std::uint32_t>(0u - u);
  if (u <= 0xFFFFu) return static_cast<double>(static_cast<std::int16_t>(u));
  return static_cast<double>(static_cast<std::int32_t>(u));
}

void CheckText(std::string_view line) {
  qv::ReadResult r = qv::ReadField(line, qv::FieldKind::Text);
  std::optional<std::string> expected = ReferenceText(line);
  if (r.status != qv::ReadStatus::Ok && r.status != qv::ReadStatus::Redo) {
    Fail("a Text field answered with a message", line);
  }
  if (expected.has_value() != (r.status == qv::ReadStatus::Ok)) {
    Fail(expected ? "a valid Text line was rejected" : "an invalid Text line was accepted", line);
  }
  if (expected && r.value.text != *expected) Fail("Text value differs from the rules", line);
}

bool WithinOneUlp(double got, double want) {
  if (got == want) return true;
  return got == std::nextafter(want, INFINITY) || got == std::nextafter(want, -INFINITY);
}

void CheckNumbers(std::string_view line) {
  qv::ReadResult d = qv::ReadField(line, qv::FieldKind::Double);
  qv::ReadResult s = qv::ReadField(line, qv::FieldKind::Single);

  if (d.status == qv::ReadStatus::Ok) {
    if (!std::isfinite(d.value.number)) Fail("Double field holds a non-finite value", line);
    float rounded = static_cast<float>(d.value.number);
    if (std::isinf(rounded)) {
      if (s.status != qv::ReadStatus::Overflow) Fail("Single beyond range without Overflow", line);
    } else {
      if (s.status != qv::ReadStatus::Ok) Fail("Single rejected what Double accepted", line);
      double want = static_cast<double>(rounded);
      if (std::memcmp(&want, &s.value.number, sizeof want) != 0) {
        Fail("Single is not the Double rounded to nearest Single", line);
      }
    }
  } else if (s.status != d.status) {
    Fail("Single and Double disagree on a rejection", line);
  }

  if (auto plain = ParsePlainDecimal(line)) {
    if (plain->allZero) {
      if (d.status != qv::ReadStatus::Ok || d.value.number != 0 || std::signbit(d.value.number)) {
        Fail("an all-zero number is not +0", line);
      }
      return;
    }
    double want = std::strtod(plain->oracle.c_str(), nullptr);
    bool wantInf = std::isinf(want);
    if (d.status == qv::ReadStatus::Overflow) {
      if (!wantInf && std::fabs(want) != DBL_MAX) Fail("Overflow for a Double in range", line);
    } else if (d.status == qv::ReadStatus::Ok) {
      if (wantInf) {
        if (std::fabs(d.value.number) != DBL_MAX) Fail("no Overflow beyond the Double range", line);
      } else if (!WithinOneUlp(d.value.number, want)) {
        Fail("Double differs from the correctly rounded value by more than one ulp", line);
      }
    } else {
      Fail("a plain decimal number was rejected", line);
    }
    return;
  }

  bool tooWide = false;
  if (auto radix = ParseRadix(line, tooWide)) {
    if (tooWide) {
      if (d.status == qv::ReadStatus::Ok) Fail("radix digits beyond 32 bits accepted", line);
    } else if (d.status != qv::ReadStatus::Ok || d.value.number != *radix) {
      Fail("radix number read wrongly", line);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 255) size = 255;  // the editor never hands over a longer line
  std::string_view line(reinterpret_cast<const char*>(data), size);
  CheckText(line);
  CheckNumbers(line);
  return 0;
}
