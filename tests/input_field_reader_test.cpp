// Reading a finished line as a Text, Single or Double value. Expected numbers come from the
// C library's correctly rounded conversions (strtod, and the Double rounded to float), fed with
// the digits the reader is meant to use.

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <string>

#include "console/input/field_reader.h"

namespace qv {
namespace {

double Oracle(const char* decimal) {
  return std::strtod(decimal, nullptr);
}
double SingleOracle(const char* decimal) {
  return static_cast<float>(std::strtod(decimal, nullptr));
}

const char* StatusName(ReadStatus s) {
  switch (s) {
    case ReadStatus::Ok:
      return "Ok";
    case ReadStatus::Redo:
      return "Redo";
    case ReadStatus::Overflow:
      return "Overflow";
    case ReadStatus::TypeMismatch:
      return "TypeMismatch";
  }
  return "?";
}

struct TextCase {
  const char* line;
  ReadStatus status;
  const char* text;  // when accepted
};

TEST(ReadTextField, BlanksQuotesAndCommas) {
  const TextCase cases[] = {
      {" 1 ", ReadStatus::Ok, "1"},
      {"01", ReadStatus::Ok, "01"},
      {"1 2", ReadStatus::Ok, "1 2"},
      {"", ReadStatus::Ok, ""},
      {"     ", ReadStatus::Ok, ""},
      {"AbC", ReadStatus::Ok, "AbC"},
      {"\t\n x", ReadStatus::Ok, "x"},       // tab and line feed are leading blanks too
      {"a\t", ReadStatus::Ok, "a\t"},        // only spaces are trimmed at the end
      {"ab\"cd", ReadStatus::Ok, "ab\"cd"},  // a quote inside is an ordinary character
      {"\"1\"", ReadStatus::Ok, "1"},
      {"\"a,b\"", ReadStatus::Ok, "a,b"},
      {"\"a,b", ReadStatus::Ok, "a,b"},  // no closing quote: to the end of the line
      {"  \"  a b \"  ", ReadStatus::Ok, "  a b "},
      {"\"\"", ReadStatus::Ok, ""},
      {"\"a\" \t", ReadStatus::Ok, "a"},
      {"1,2", ReadStatus::Redo, ""},
      {"1,", ReadStatus::Redo, ""},
      {",", ReadStatus::Redo, ""},
      {"\"a\"x", ReadStatus::Redo, ""},
      {"\"a\" ,", ReadStatus::Redo, ""},
      {"\"a\"\"b\"", ReadStatus::Redo, ""},
  };
  for (const TextCase& c : cases) {
    const ReadResult r = ReadField(c.line, FieldKind::Text);
    EXPECT_STREQ(StatusName(r.status), StatusName(c.status)) << '[' << c.line << ']';
    if (c.status == ReadStatus::Ok) {
      EXPECT_EQ(r.value.text, c.text) << '[' << c.line << ']';
    }
  }
}

TEST(ReadTextField, KeepsEveryByteOfCodePage437) {
  const std::string line = "\x01\xF8\xFF z";
  const ReadResult r = ReadField(line, FieldKind::Text);
  ASSERT_EQ(r.status, ReadStatus::Ok);
  EXPECT_EQ(r.value.text, line);
}

struct NumberCase {
  const char* line;
  ReadStatus status;
  double value;  // when accepted
};

// Whether or not a line takes the shortcut for plain numbers, the full scanner must agree.
void ExpectSameAsFullScanner(const ReadResult& r, const std::string& line, FieldKind kind) {
  const ReadResult full = detail::ReadFieldThroughScanner(line, kind);
  EXPECT_STREQ(StatusName(r.status), StatusName(full.status)) << '[' << line << ']';
  EXPECT_EQ(std::signbit(r.value.number), std::signbit(full.value.number)) << '[' << line << ']';
  EXPECT_EQ(r.value.number, full.value.number) << '[' << line << ']';
}

void CheckNumbers(FieldKind kind, const NumberCase* begin, const NumberCase* end) {
  for (const NumberCase* c = begin; c != end; ++c) {
    const ReadResult r = ReadField(c->line, kind);
    EXPECT_STREQ(StatusName(r.status), StatusName(c->status)) << '[' << c->line << ']';
    ExpectSameAsFullScanner(r, c->line, kind);
    if (c->status != ReadStatus::Ok || r.status != ReadStatus::Ok) continue;
    // Bit for bit: a zero must not carry a sign, and a Single must be held exactly.
    EXPECT_EQ(std::signbit(r.value.number), std::signbit(c->value)) << '[' << c->line << ']';
    EXPECT_EQ(r.value.number, c->value) << '[' << c->line << ']';
  }
}

TEST(ReadDoubleField, DecimalForm) {
  const NumberCase cases[] = {
      {"", ReadStatus::Ok, 0},
      {"   ", ReadStatus::Ok, 0},
      {"7", ReadStatus::Ok, 7},
      {"  -12.25  ", ReadStatus::Ok, -12.25},
      {"+3", ReadStatus::Ok, 3},
      {"1 2", ReadStatus::Ok, 12},
      {"1 E 3", ReadStatus::Ok, 1000},
      {"- 1 . 5 e - 1", ReadStatus::Ok, -0.15},
      {"1e3", ReadStatus::Ok, 1000},
      {"1D3", ReadStatus::Ok, 1000},
      {"1d+3", ReadStatus::Ok, 1000},
      {"25E-1", ReadStatus::Ok, 2.5},
      {".5", ReadStatus::Ok, 0.5},
      {"5.", ReadStatus::Ok, 5},
      {"0.1", ReadStatus::Ok, Oracle("0.1")},
      {"000123.4500", ReadStatus::Ok, Oracle("123.45")},
      {"0.000001", ReadStatus::Ok, Oracle("1e-6")},
      {"1E", ReadStatus::Ok, 1},  // an exponent part without digits adds nothing
      {"1E-", ReadStatus::Ok, 1},
      // Zero digits: 0 without a sign, whatever the exponent part says.
      {"-0", ReadStatus::Ok, 0},
      {"-0.000E5", ReadStatus::Ok, 0},
      {"0E99999", ReadStatus::Ok, 0},
      {"-", ReadStatus::Ok, 0},
      {"+", ReadStatus::Ok, 0},
      {".", ReadStatus::Ok, 0},
      {"E5", ReadStatus::Ok, 0},
      {"-E5", ReadStatus::Ok, 0},
      // Only the first 18 significant digits count, but every digit moves the point.
      {"1234567890123456789", ReadStatus::Ok, Oracle("1234567890123456780")},
      {"123456789012345678999999", ReadStatus::Ok, Oracle("123456789012345678000000")},
      {"0.000123456789012345678999", ReadStatus::Ok, Oracle("0.000123456789012345678")},
      {"9007199254740993", ReadStatus::Ok, Oracle("9007199254740993")},
      {"1.7976931348623157E308", ReadStatus::Ok, DBL_MAX},
      {"4.9406564584124654E-324", ReadStatus::Ok, Oracle("4.9406564584124654E-324")},
      {"1E-400", ReadStatus::Ok, 0},
      // Exponent values beyond 32767 stop growing; the result only gets further out of range.
      {"1E99999", ReadStatus::Overflow, 0},
      {"1E400", ReadStatus::Overflow, 0},
      {"-1E400", ReadStatus::Overflow, 0},
      {"1.8E308", ReadStatus::Overflow, 0},
      {"0.00001E-99999", ReadStatus::Ok, 0},
  };
  CheckNumbers(FieldKind::Double, std::begin(cases), std::end(cases));
}

TEST(ReadDoubleField, ExponentPartMeetsManyLeadingZeros) {
  // 241 places after the point: the exponent part is taken in full (it stops growing only at
  // 32767), so E400 brings the value back into range.
  const std::string small = "." + std::string(240, '0') + "1";
  struct Case {
    std::string line;
    ReadStatus status;
    double value;
  } cases[] = {
      {small + "E400", ReadStatus::Ok, Oracle("1E159")},
      {small + "E 4 0 0", ReadStatus::Ok, Oracle("1E159")},
      {small + "E32767", ReadStatus::Overflow, 0},
      {small + "E99999", ReadStatus::Overflow, 0},
      {small, ReadStatus::Ok, Oracle("1E-241")},
      {small + "E-99999", ReadStatus::Ok, 0},
  };
  for (const Case& c : cases) {
    const ReadResult r = ReadField(c.line, FieldKind::Double);
    EXPECT_STREQ(StatusName(r.status), StatusName(c.status)) << c.line;
    ExpectSameAsFullScanner(r, c.line, FieldKind::Double);
    if (r.status == ReadStatus::Ok) {
      EXPECT_EQ(r.value.number, c.value) << c.line;
    }
  }
}

TEST(ReadDoubleField, Suffixes) {
  const NumberCase cases[] = {
      {"2.5#", ReadStatus::Ok, 2.5},
      {"2.5 !", ReadStatus::Ok, 2.5},
      {"1E3#  ", ReadStatus::Ok, 1000},
      {"7%", ReadStatus::Ok, 7},
      {"-32768%", ReadStatus::Ok, -32768},
      {"32767 %", ReadStatus::Ok, 32767},
      {"0000000000000000000012%", ReadStatus::Ok, 12},
      {"-0%", ReadStatus::Ok, 0},
      {"%", ReadStatus::Ok, 0},
      {"32768%", ReadStatus::TypeMismatch, 0},
      {"-32769%", ReadStatus::TypeMismatch, 0},
      {"2.5%", ReadStatus::TypeMismatch, 0},
      {"2.0%", ReadStatus::TypeMismatch, 0},  // a point is never allowed
      {"1E2%", ReadStatus::TypeMismatch, 0},
      {"2147483647&", ReadStatus::Ok, 2147483647.0},
      {"-2147483648&", ReadStatus::Ok, -2147483648.0},
      {"40000&", ReadStatus::Ok, 40000},
      {"2147483648&", ReadStatus::TypeMismatch, 0},
      {"12345678901&", ReadStatus::TypeMismatch, 0},
      {"1.5&", ReadStatus::TypeMismatch, 0},
      // Only one suffix, and nothing but blanks after it.
      {"2##", ReadStatus::Redo, 0},
      {"2%x", ReadStatus::Redo, 0},
      {"2.5%x", ReadStatus::Redo, 0},
  };
  CheckNumbers(FieldKind::Double, std::begin(cases), std::end(cases));
}

TEST(ReadDoubleField, RadixForm) {
  const NumberCase cases[] = {
      {"&H10", ReadStatus::Ok, 16},
      {"&hff", ReadStatus::Ok, 255},
      {"&HFFFF", ReadStatus::Ok, -1},
      {"&H8000", ReadStatus::Ok, -32768},
      {"&H7FFF", ReadStatus::Ok, 32767},
      {"&H10000", ReadStatus::Ok, 65536},
      {"&HFFFFFFFF", ReadStatus::Ok, -1},
      {"&H80000000", ReadStatus::Ok, -2147483648.0},
      {"&H7FFFFFFF", ReadStatus::Ok, 2147483647.0},
      {"&H00000000000010", ReadStatus::Ok, 16},  // leading zeros are not bits
      {"&H-1", ReadStatus::Ok, -1},
      {"&H+1A", ReadStatus::Ok, 26},
      {"&H-FFFF", ReadStatus::Ok, -65535},
      {"&H-8000", ReadStatus::Ok, -32768},
      {"&H-0", ReadStatus::Ok, 0},
      {"&H", ReadStatus::Ok, 0},
      {"&O", ReadStatus::Ok, 0},
      {"&", ReadStatus::Ok, 0},
      {"&O17", ReadStatus::Ok, 15},
      {"&o777", ReadStatus::Ok, 511},
      {"&17", ReadStatus::Ok, 15},
      {"&177777", ReadStatus::Ok, -1},
      {"&37777777777", ReadStatus::Ok, -1},
      {"&-7", ReadStatus::Ok, -7},
      {"  &H10  ", ReadStatus::Ok, 16},
      {"&H1E3", ReadStatus::Ok, 483},  // E is a digit here, not an exponent
      {"&HFFFF%", ReadStatus::Ok, -1},
      {"&H10000%", ReadStatus::TypeMismatch, 0},
      {"&H10000&", ReadStatus::Ok, 65536},
      {"&H10#", ReadStatus::Ok, 16},
      {"&H100000000", ReadStatus::Redo, 0},
      {"&40000000000", ReadStatus::Redo, 0},
      {"&O8", ReadStatus::Redo, 0},
      {"&8", ReadStatus::Redo, 0},
      {"&H1G", ReadStatus::Redo, 0},
      {"& H10", ReadStatus::Redo, 0},  // no blanks after the "&"
      {"&H 10", ReadStatus::Redo, 0},
      {"&H1 0", ReadStatus::Redo, 0},
      {"&H -1", ReadStatus::Redo, 0},
      {"-&H10", ReadStatus::Redo, 0},
      {"&H1.5", ReadStatus::Redo, 0},
  };
  CheckNumbers(FieldKind::Double, std::begin(cases), std::end(cases));
}

TEST(ReadDoubleField, RejectsWhateverFollowsTheNumber) {
  const char* lines[] = {"12abc", "1,2", "1.2.3", "1E3E3", "1E3.5", "1 # 2", "--1",
                         "+-1",   "x",   "1 -2",  "1e3x",  "0x10",  "\"1\"", ". ."};
  for (const char* line : lines) {
    EXPECT_EQ(ReadField(line, FieldKind::Double).status, ReadStatus::Redo) << '[' << line << ']';
    EXPECT_EQ(ReadField(line, FieldKind::Single).status, ReadStatus::Redo) << '[' << line << ']';
    EXPECT_EQ(detail::ReadFieldThroughScanner(line, FieldKind::Double).status, ReadStatus::Redo)
        << '[' << line << ']';
  }
}

TEST(ReadSingleField, RoundsTheDoubleAndChecksTheSingleRange) {
  const NumberCase cases[] = {
      {"0.1", ReadStatus::Ok, SingleOracle("0.1")},
      {"2.54", ReadStatus::Ok, 2.53999996185302734375},
      {"-1 2 . 5", ReadStatus::Ok, -12.5},
      {"16777217", ReadStatus::Ok, 16777216},  // the tie goes to the even significand
      {"16777219", ReadStatus::Ok, 16777220},
      {"3.4E38", ReadStatus::Ok, SingleOracle("3.4E38")},
      {"3.4028235E38", ReadStatus::Ok, FLT_MAX},
      // Just below and just above (2 - 2^-24) * 2^127, where rounding reaches infinity.
      {"3.40282356779733E38", ReadStatus::Ok, FLT_MAX},
      {"3.40282356779734E38", ReadStatus::Overflow, 0},
      {"1E39", ReadStatus::Overflow, 0},
      {"-1E39", ReadStatus::Overflow, 0},
      {"1E400", ReadStatus::Overflow, 0},
      {"1E-40", ReadStatus::Ok, SingleOracle("1E-40")},  // a denormal, without a message
      {"1E-50", ReadStatus::Ok, 0},
      {"-0", ReadStatus::Ok, 0},
      {"&HFFFF", ReadStatus::Ok, -1},
      {"&H7FFFFFFF", ReadStatus::Ok, 2147483648.0},
      {"7%", ReadStatus::Ok, 7},
      {"2.5%", ReadStatus::TypeMismatch, 0},
  };
  CheckNumbers(FieldKind::Single, std::begin(cases), std::end(cases));
}

}  // namespace
}  // namespace qv
