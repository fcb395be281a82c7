// The software backend's y*log2(x), 2^x - 1 and partial tangent are correctly rounded: against
// operands whose exact results lie close to a halfway point (tests/data/hard_cases.txt, worked
// out with mpmath by tools/find_hard_cases.py), against quad precision (113 bits) on millions of
// random operands, and against their own exact slow path, which the fast path must match
// wherever it decides alone. Also counted: how often the slow path runs, on random operands and
// on the power function's own calls.
#include <gtest/gtest.h>

#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#if QV_TEST_QUADMATH
#include <quadmath.h>
#define QV_TEST_HAVE_QUAD 1
#elif __LDBL_MANT_DIG__ == 113 && !defined(__EMSCRIPTEN__)
// (emscripten's long double is 113 bits wide, but its C library's logarithm, exponential and
// tangent of one are those of double.)
#include <math.h>
#define QV_TEST_HAVE_QUAD 1
#else
#define QV_TEST_HAVE_QUAD 0
#endif

#include "console/numbers/soft/big.h"
#include "numbers_soft_operands.h"
#include "numbers_soft_tally.h"
#include "numbers_soft_x87_oracle.h"

namespace {

using qv::Extended;
using namespace qv::operands;
using qv::soft::internal::Big;
using qv::soft::internal::SlowPathCalls;
using qv::tally::Hex;

bool ParseExtended(const std::string& text, Extended& out) {
  unsigned se = 0;
  std::uint64_t sig = 0;
  int used = 0;
  if (std::sscanf(text.c_str(), "%4x:%16" SCNx64 "%n", &se, &sig, &used) != 2) return false;
  if (used != static_cast<int>(text.size()) || se > 0xffff) return false;
  out = Extended::FromBits(static_cast<std::uint16_t>(se), sig);
  return true;
}

struct HardCase {
  int line;
  std::string primitive;
  std::vector<Extended> operands;  // then the correctly rounded result
  double closeness;                // -log2 of the distance from halfway, in units
};

std::vector<HardCase> LoadHardCases() {
  std::ifstream in(QV_TEST_DATA_DIR "/hard_cases.txt");
  std::vector<HardCase> cases;
  std::string text;
  for (int line = 1; std::getline(in, text); ++line) {
    if (text.empty() || text[0] == '#') continue;
    std::istringstream fields(text);
    HardCase c{line, {}, {}, 0};
    fields >> c.primitive;
    std::vector<std::string> words;
    for (std::string w; fields >> w;) words.push_back(w);
    const std::size_t want = c.primitive == "ylog2x" ? 4 : 3;
    if (words.size() != want) {
      ADD_FAILURE() << "line " << line << ": " << words.size() << " fields";
      return {};
    }
    for (std::size_t i = 0; i + 1 < words.size(); ++i) {
      Extended e;
      if (!ParseExtended(words[i], e)) {
        ADD_FAILURE() << "line " << line << ": not an Extended: " << words[i];
        return {};
      }
      c.operands.push_back(e);
    }
    c.closeness = std::strtod(words.back().c_str(), nullptr);
    cases.push_back(c);
  }
  return cases;
}

struct Outcome {
  Extended value;
  unsigned flags = 0;
};

Outcome Soft(const HardCase& c) {
  Outcome o;
  if (c.primitive == "ylog2x") {
    o.value = qv::soft::YLog2X(c.operands[0], c.operands[1], o.flags);
  } else if (c.primitive == "exp2m1") {
    o.value = qv::soft::Exp2M1(c.operands[0], o.flags);
  } else {
    Extended one;
    qv::soft::PartialTangent(c.operands[0], one, o.value, o.flags);
  }
  return o;
}

#if QV_TEST_HAVE_X87
Extended Unit(const HardCase& c) {
  unsigned flags = 0;
  if (c.primitive == "ylog2x") return qv::oracle::YLog2X(c.operands[0], c.operands[1], flags);
  if (c.primitive == "exp2m1") return qv::oracle::Exp2M1(c.operands[0], flags);
  Extended one, y;
  qv::oracle::PartialTangent(c.operands[0], one, y, flags);
  return y;
}
#endif

TEST(SoftExact, HardCasesGiveTheCorrectlyRoundedResult) {
  const std::vector<HardCase> cases = LoadHardCases();
  ASSERT_FALSE(HasFailure());
  struct Count {
    long total = 0, beyondFastPath = 0, slow = 0, unitDiffers = 0;
  };
  std::map<std::string, Count> counts;
  for (const HardCase& c : cases) {
    Count& n = counts[c.primitive];
    ++n.total;
    if (c.closeness >= 58) ++n.beyondFastPath;
    const std::uint64_t before = SlowPathCalls();
    const Outcome o = Soft(c);
    n.slow += long(SlowPathCalls() - before);
    EXPECT_TRUE(SameBits(o.value, c.operands.back()) && o.flags == qv::kFpInexact)
        << "line " << c.line << ": " << c.primitive << " " << Hex(c.operands[0])
        << (c.operands.size() > 2 ? std::string(" ").append(Hex(c.operands[1])) : "") << " gave "
        << Hex(o.value) << " flags " << o.flags << ", want " << Hex(c.operands.back());
#if QV_TEST_HAVE_X87
    n.unitDiffers += SameBits(Unit(c), c.operands.back()) ? 0 : 1;
#endif
  }
  for (const auto& [name, n] : counts) {
    std::printf(
        "[   counts ] %s: %ld hard cases, %ld within 2^-58 of halfway, %ld took the slow path; "
        "the host's x87 differs on %ld\n",
        name.c_str(), n.total, n.beyondFastPath, n.slow, n.unitDiffers);
    // A cut or empty file would test little.
    EXPECT_GE(n.total, 300) << name;
  }
  EXPECT_EQ(counts.size(), 3u);
  EXPECT_GE(counts["ylog2x"].beyondFastPath, 300);
  EXPECT_GE(counts["exp2m1"].beyondFastPath, 150);
}

// A random finite non-zero operand the slow path serves, with its significand from the shared
// operand mix (powers of two, runs of ones, few bits, random) and a spread of exponents.
Extended Operand(Rng& r, int lo, int hi) {
  return Extended::FromBits(std::uint16_t(kBias + r.Between(lo, hi)), Significand(r));
}

qv::soft::internal::Unpacked UnpackNormal(Extended a) {
  const int e = a.BiasedExponent() - kBias;
  return {a.Negative(), e, a.significand};
}

#if QV_TEST_HAVE_QUAD
// Quad precision as an independent reference: the C library's (or libquadmath's) logarithm,
// exponential and tangent are within a few units of 2^-112, so wherever the quad result lies
// farther than 2^-40 units of the Extended's last place from a halfway point, it tells the
// correctly rounded Extended; the few closer cases are left out (and counted).
#if defined(__x86_64__) || defined(__i386__)
using Quad = __float128;
Quad QuadLog2(Quad x) {
  return log2q(x);
}
Quad QuadExpm1(Quad x) {
  return expm1q(x);
}
Quad QuadTan(Quad x) {
  return tanq(x);
}
Quad QuadLdexp(Quad x, int e) {
  return ldexpq(x, e);
}
Quad QuadFrexp(Quad x, int* e) {
  return frexpq(x, e);
}
const Quad kQuadLn2 = logq(2);
#else
using Quad = long double;
Quad QuadLog2(Quad x) {
  return log2l(x);
}
Quad QuadExpm1(Quad x) {
  return expm1l(x);
}
Quad QuadTan(Quad x) {
  return tanl(x);
}
Quad QuadLdexp(Quad x, int e) {
  return ldexpl(x, e);
}
Quad QuadFrexp(Quad x, int* e) {
  return frexpl(x, e);
}
const Quad kQuadLn2 = logl(2);
#endif

Quad ToQuad(Extended a) {
  const Quad m = Quad(a.significand);
  const Quad v = QuadLdexp(m, std::max(a.BiasedExponent(), 1) - kBias - 63);
  return a.Negative() ? -v : v;
}

// The Extended nearest q when q decides it (a normal result), else false.
bool NearestExtended(Quad q, Extended& out) {
  const bool negative = q < 0;
  int e = 0;
  const Quad m = QuadFrexp(negative ? -q : q, &e);  // [1/2, 1)
  const Quad scaled = QuadLdexp(m, 64);
  const auto whole = static_cast<std::uint64_t>(scaled);
  const Quad fraction = scaled - Quad(whole);
  const Quad margin = QuadLdexp(Quad(1), -40);
  if (fraction > Quad(0.5) - margin && fraction < Quad(0.5) + margin) return false;
  std::uint64_t sig = whole;
  int biased = e - 1 + kBias;
  if (fraction > Quad(0.5) && ++sig == 0) {
    sig = kLead;
    ++biased;
  }
  if (biased <= 0 || biased >= 0x7fff) return false;
  out = Extended::FromBits(std::uint16_t((negative ? 0x8000 : 0) | biased), sig);
  return true;
}

TEST(SoftExact, MatchesQuadPrecisionOnMillionsOfOperands) {
  Rng r(34);
  const long n = SampleCount(1'000'000);
  struct Count {
    const char* name;
    long compared = 0, undecided = 0;
  } counts[3] = {{"YLog2X"}, {"Exp2M1"}, {"PartialTangent"}};
  const auto check = [&](Count& c, Quad reference, Extended got, const std::string& what) {
    Extended want;
    if (!NearestExtended(reference, want)) {
      ++c.undecided;
      return;
    }
    ++c.compared;
    EXPECT_TRUE(SameBits(got, want)) << what << " gave " << Hex(got) << ", want " << Hex(want);
  };
  for (long i = 0; i < n && !HasFailure(); ++i) {
    unsigned f = 0;
    // y * log2 x: x over the whole range and next to 1, y of any sign up to 2^60.
    const int reach = r.Below(4) ? 16000 : 1;
    Extended x = Operand(r, -reach, reach);
    if (x.significand == kLead) x.significand |= 1;
    if (r.Below(4) == 0) x = Extended::FromBits(r.Below(2) ? kBias : kBias - 1, x.significand);
    Extended y = Operand(r, -60, 60);
    if (r.Below(2)) y = y.Negated();
    check(counts[0], ToQuad(y) * QuadLog2(ToQuad(x)), qv::soft::YLog2X(y, x, f),
          Hex(y) + " * log2 " + Hex(x));
    // 2^x - 1 for |x| < 1.
    Extended e = Operand(r, -64, -1);
    if (r.Below(2)) e = e.Negated();
    check(counts[1], QuadExpm1(ToQuad(e) * kQuadLn2), qv::soft::Exp2M1(e, f),
          "2^" + Hex(e) + " - 1");
    // tan r for 0 < r <= the Extended nearest pi/4.
    Extended t = Operand(r, -64, -1);
    if (t.BiasedExponent() == kBias - 1 && t.significand > qv::kQuarterPi.significand) {
      t.significand = qv::kQuarterPi.significand - (t.significand & 0xffff);
    }
    Extended one, tangent;
    qv::soft::PartialTangent(t, one, tangent, f);
    check(counts[2], QuadTan(ToQuad(t)), tangent, "tan " + Hex(t));
  }
  for (const Count& c : counts) {
    std::printf(
        "[   counts ] %s: %ld random operands agree with quad precision, %ld too close "
        "to call there\n",
        c.name, c.compared, c.undecided);
    EXPECT_GE(c.compared, n - n / 1000) << c.name;
  }
}
#endif

// Where the fast path decides, it must give what the slow path gives; where it cannot, the
// primitive's result is the slow path's by construction. Both checked on random operands.
TEST(SoftExact, FastPathAgreesWithTheSlowPath) {
  Rng r(31);
  const long n = SampleCount(20'000);
  long compared = 0;
  for (long i = 0; i < n; ++i) {
    // y * log2 x: x anywhere (no power of two), y from tiny to large.
    const int reach = r.Below(2) ? 2 : 16000;
    Extended x = Operand(r, -reach, reach);
    if (x.significand == kLead) x.significand |= 1;
    Extended y = Operand(r, -60, 60);
    if (r.Below(2)) y = y.Negated();
    unsigned fa = 0, fb = 0;
    Extended a = qv::soft::YLog2X(y, x, fa);
    Extended b = qv::soft::internal::YLog2XExact(UnpackNormal(y), UnpackNormal(x), fb);
    EXPECT_TRUE(SameBits(a, b) && fa == fb)
        << Hex(y) << " * log2 " << Hex(x) << ": " << Hex(a) << " slow path " << Hex(b);
    // 2^x - 1 and tan r on their domains.
    Extended e = Operand(r, -70, -1);
    if (r.Below(2)) e = e.Negated();
    fa = fb = 0;
    a = qv::soft::Exp2M1(e, fa);
    b = qv::soft::internal::Exp2M1Exact(UnpackNormal(e), fb);
    EXPECT_TRUE(SameBits(a, b) && fa == fb)
        << "2^" << Hex(e) << " - 1: " << Hex(a) << " slow path " << Hex(b);
    Extended t = Operand(r, -70, -1);
    if (t.BiasedExponent() == kBias - 1 && t.significand > qv::kQuarterPi.significand) {
      t.significand = qv::kQuarterPi.significand - (t.significand & 0xffff);
    }
    fa = fb = 0;
    Extended one;
    qv::soft::PartialTangent(t, one, a, fa);
    b = qv::soft::internal::TangentExact(UnpackNormal(t), fb);
    EXPECT_TRUE(SameBits(a, b) && fa == fb)
        << "tan " << Hex(t) << ": " << Hex(a) << " slow path " << Hex(b);
    compared += 3;
    if (HasFailure()) break;
  }
  std::printf("[   counts ] %ld results compared with the slow path\n", compared);
}

// How often the fast path cannot decide: on random operands over each primitive's domain, and
// on the power function's calls (Double bases, exponents 2 and 3). The fast paths' error bounds
// leave a few calls in 2^50 to the slow path; one in a million would mean a bound gone loose.
TEST(SoftExact, SlowPathIsRare) {
  Rng r(32);
  const long n = SampleCount(2'000'000);
  struct Mix {
    const char* name;
    std::uint64_t calls = 0;
  } mixes[4] = {{"YLog2X"}, {"Exp2M1"}, {"PartialTangent"}, {"YLog2X of Double bases"}};
  for (long i = 0; i < n; ++i) {
    unsigned f = 0;
    std::uint64_t before = SlowPathCalls();
    const auto xe = std::uint16_t(kBias + r.Between(-16000, 16000));
    const Extended x = Extended::FromBits(xe, kLead | r());
    const auto ye = std::uint16_t(kBias + r.Between(-60, 60));
    (void)qv::soft::YLog2X(Extended::FromBits(ye, kLead | r()), x, f);
    mixes[0].calls += SlowPathCalls() - before;
    before = SlowPathCalls();
    const auto e = std::uint16_t((r.Below(2) ? 0x8000 : 0) | (kBias + r.Between(-64, -1)));
    (void)qv::soft::Exp2M1(Extended::FromBits(e, kLead | r()), f);
    mixes[1].calls += SlowPathCalls() - before;
    before = SlowPathCalls();
    Extended one, y;
    const auto te = std::uint16_t(kBias + r.Between(-64, -1));
    Extended t = Extended::FromBits(te, kLead | r());
    if (t.BiasedExponent() == kBias - 1 && t.significand > qv::kQuarterPi.significand) {
      t.significand = qv::kQuarterPi.significand - (t.significand & 0xffff);
    }
    qv::soft::PartialTangent(t, one, y, f);
    mixes[2].calls += SlowPathCalls() - before;
    before = SlowPathCalls();
    unsigned none = 0;
    double d = std::fabs(DoubleBits(r));
    if (!std::isfinite(d) || d == 0) d = 1.5;
    const Extended base = qv::soft::FromDouble(d, none);
    const Extended exponent =
        Extended::FromBits(kBias + 1, r.Below(2) ? kLead : kLead | (kLead >> 1));
    (void)qv::soft::YLog2X(exponent, base, f);
    mixes[3].calls += SlowPathCalls() - before;
  }
  for (const Mix& m : mixes) {
    std::printf("[   counts ] %s: slow path on %" PRIu64 " of %ld random operands\n", m.name,
                m.calls, n);
    EXPECT_LE(m.calls * 1'000'000, std::uint64_t(n)) << m.name;
  }
}

// The exact integers of the slow path: long division gives q and r with a = q b + r, r < b,
// for dividends and divisors of several limbs (where the quotient digit estimate is corrected).
TEST(SoftExact, LongDivisionIsExact) {
  Rng r(33);
  for (int i = 0; i < 20000; ++i) {
    Big a, b;
    a.limb.resize(1 + r.Below(7));
    b.limb.resize(1 + r.Below(4));
    for (auto& l : a.limb) l = r.Below(4) ? r() : (r.Below(2) ? ~0ull : 0);
    for (auto& l : b.limb) l = r.Below(4) ? r() : (r.Below(2) ? ~0ull : 0);
    while (!a.limb.empty() && a.limb.back() == 0) a.limb.pop_back();
    while (!b.limb.empty() && b.limb.back() == 0) b.limb.pop_back();
    if (b.limb.empty()) continue;
    using namespace qv::soft::internal;
    const Big q = BigDiv(a, b, false);
    const Big product = BigMul(q, b);
    ASSERT_LE(BigCompare(product, a), 0) << i;
    const Big rest = BigSub(a, product);
    ASSERT_LT(BigCompare(rest, b), 0) << i;
    const Big up = BigDiv(a, b, true);
    ASSERT_EQ(BigCompare(up, BigIsZero(rest) ? q : BigAdd(q, BigFrom(1))), 0) << i;
  }
}

}  // namespace
