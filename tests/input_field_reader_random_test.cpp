// The reader's shortcut for plain decimal lines against the full scanner, on random lines: the
// same status and the same bits for every line, whichever path takes it. QV_SOFT_SAMPLES sets
// the number of lines.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "console/input/field_reader.h"
#include "numbers_soft_operands.h"

namespace qv {
namespace {

using operands::Rng;
using operands::SampleCount;

constexpr long kSamples = 10'000'000;

std::uint64_t Bits(double d) {
  std::uint64_t b;
  std::memcpy(&b, &d, sizeof b);
  return b;
}

struct Tally {
  long ok = 0, redo = 0, overflow = 0, mismatch = 0;
  long differences = 0;
};

void Compare(const std::string& line, FieldKind kind, Tally& tally) {
  const ReadResult fast = ReadField(line, kind);
  const ReadResult full = detail::ReadFieldThroughScanner(line, kind);
  const bool same =
      fast.status == full.status && Bits(fast.value.number) == Bits(full.value.number);
  if (!same && ++tally.differences <= 10) {
    ADD_FAILURE() << '[' << line << "] kind " << static_cast<int>(kind) << ": status "
                  << static_cast<int>(fast.status) << " against " << static_cast<int>(full.status)
                  << ", value " << fast.value.number << " against " << full.value.number;
  }
  switch (full.status) {
    case ReadStatus::Ok:
      ++tally.ok;
      break;
    case ReadStatus::Redo:
      ++tally.redo;
      break;
    case ReadStatus::Overflow:
      ++tally.overflow;
      break;
    case ReadStatus::TypeMismatch:
      ++tally.mismatch;
      break;
  }
}

FieldKind AnyNumberKind(Rng& r) {
  return r.Below(2) ? FieldKind::Double : FieldKind::Single;
}

// Characters drawn uniformly from what a number may hold, plus a few that end it or make it
// something else (the neighbours of the digits, a NUL, bytes with the top bit set); short
// lines, so that many are numbers.
TEST(ReadFieldShortcut, MatchesTheFullScannerOnRandomCharacters) {
  static constexpr char kAlphabet[] = "0123456789.+-EeDd \t%#!&Hx,/:\0\x80\xba\xc6\xff";
  constexpr unsigned kLetters = sizeof kAlphabet - 1;
  Rng r(0x5eed0001);
  Tally tally;
  std::string line;
  const long n = SampleCount(kSamples) / 2;
  for (long i = 0; i < n; ++i) {
    line.clear();
    // Mostly the plain alphabet (the first 18 characters), sometimes all of it.
    const unsigned letters = r.Below(4) == 0 ? kLetters : 18;
    const unsigned length = r.Below(4) == 0 ? r.Below(30) : r.Below(10);
    for (unsigned j = 0; j < length; ++j) line += kAlphabet[r.Below(letters)];
    Compare(line, AnyNumberKind(r), tally);
  }
  EXPECT_EQ(tally.differences, 0);
  // Every verdict appears often, so neither path was only ever given what it refuses.
  EXPECT_GT(tally.ok, n / 20);
  EXPECT_GT(tally.redo, n / 20);
  EXPECT_GT(tally.overflow, n / 1000);
  EXPECT_GT(tally.mismatch, n / 10000);
}

void AppendDigits(Rng& r, std::string& line, unsigned count) {
  for (unsigned j = 0; j < count; ++j) line += static_cast<char>('0' + r.Below(10));
}

// Numbers as people type them: leading zeros, up to 22 digits around a point, exponent parts
// of up to 6 digits in all four letters, reaching beyond both ranges; sometimes blanks around
// or a suffix.
TEST(ReadFieldShortcut, MatchesTheFullScannerOnTypedNumbers) {
  Rng r(0x5eed0002);
  Tally tally;
  std::string line;
  const long n = SampleCount(kSamples) / 2;
  for (long i = 0; i < n; ++i) {
    line.clear();
    if (r.Below(8) == 0) line.append(r.Below(3), ' ');
    if (r.Below(3) == 0) line += r.Below(2) ? '-' : '+';
    if (r.Below(4) == 0) line.append(r.Below(4), '0');
    AppendDigits(r, line, r.Below(12));
    if (r.Below(2)) {
      line += '.';
      if (r.Below(4) == 0) line.append(r.Below(6), '0');
      AppendDigits(r, line, r.Below(11));
    }
    if (r.Below(3) == 0) {
      line += "EeDd"[r.Below(4)];
      if (r.Below(2)) line += r.Below(2) ? '-' : '+';
      AppendDigits(r, line, r.Below(7));
    }
    if (r.Below(16) == 0) line += "%&#!"[r.Below(4)];
    if (r.Below(8) == 0) line.append(r.Below(3), r.Below(4) ? ' ' : '\t');
    Compare(line, AnyNumberKind(r), tally);
  }
  EXPECT_EQ(tally.differences, 0);
  EXPECT_GT(tally.ok, n / 2);
  EXPECT_GT(tally.overflow, n / 1000);
  EXPECT_GT(tally.mismatch, n / 1000);
}

}  // namespace
}  // namespace qv
