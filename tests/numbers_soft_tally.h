#pragma once
// Tallies for comparing the software backend with the host's x87 over many random cases: how
// many cases, how many agree bit for bit (or within one unit in the last place, for the
// primitives allowed that), how often each exception flag came up. The counts go to standard
// output and to the test's XML properties so that CI logs show them.

#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "console/numbers/extended.h"
#include "console/numbers/int128.h"

namespace qv::tally {

inline std::string Hex(Extended a) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%04x:%016" PRIx64, a.signExponent, a.significand);
  return buf;
}
inline std::string Hex(double d) {
  std::uint64_t b;
  std::memcpy(&b, &d, 8);
  char buf[24];
  std::snprintf(buf, sizeof buf, "%016" PRIx64, b);
  return buf;
}
inline std::string Hex(float f) {
  std::uint32_t b;
  std::memcpy(&b, &f, 4);
  char buf[16];
  std::snprintf(buf, sizeof buf, "%08" PRIx32, b);
  return buf;
}
inline bool Same(Extended a, Extended b) {
  return SameBits(a, b);
}
inline bool Same(double a, double b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}
inline bool Same(float a, float b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

// The position of a finite value or an infinity on the line of all Extended values: neighbours
// differ by one (the largest denormal and the smallest normal too), +0 and -0 are both 0.
// False for NaNs and unsupported encodings.
inline bool Position(Extended a, Int128& position) {
  const int e = a.BiasedExponent();
  const bool lead = (a.significand >> 63) != 0;
  if (e == 0x7fff && (!lead || (a.significand << 1) != 0)) return false;
  if (e != 0 && !lead) return false;
  // A pseudo-denormal (exponent 0, leading bit set) has the value of exponent 1.
  const Int128 magnitude =
      e == 0 ? Int128(a.significand) : Int128(e - 1) * (Int128(1) << 63) + Int128(a.significand);
  position = a.Negative() ? -magnitude : magnitude;
  return true;
}

// Units in the last place between two values; -1 when either has no position.
inline long long UlpDistance(Extended a, Extended b) {
  Int128 pa, pb;
  if (!Position(a, pa) || !Position(b, pb)) return -1;
  const Int128 d = pa > pb ? pa - pb : pb - pa;
  return d > Int128(1) << 62 ? (1ll << 62) : static_cast<long long>(d);
}

// What a difference between the backends means: a fault (the exact operations), or only a
// figure for the log (the primitives, where the x87 is allowed its last bit and the software
// backend is correctly rounded).
enum class Differences { kFail, kReport };

// Counts the cases where the two backends differ and keeps the first few for the message. With
// `ulpsAllowed` 1, a finite result one unit in the last place away (with the same flags) counts
// as "close" instead of a mismatch; everything else must be the same bits and flags, unless the
// differences are only reported.
class Tally {
 public:
  // `expected`: the flags the operand mix must make the x87 raise, each in at least one case in
  // ten thousand, so that a weak mix cannot pass unnoticed.
  explicit Tally(unsigned expected = 0, int ulpsAllowed = 0, std::string label = {},
                 Differences differences = Differences::kFail)
      : expected_(expected),
        ulpsAllowed_(ulpsAllowed),
        label_(std::move(label)),
        differences_(differences) {}
  Tally(const Tally&) = delete;
  Tally& operator=(const Tally&) = delete;

  // `operands` describes the case; it is called only for a mismatch.
  template <typename T, typename Describe>
  void Check(Describe operands, T soft, unsigned softFlags, T x87, unsigned x87Flags) {
    ++cases_;
    for (unsigned bit = 0; bit < 6; ++bit) seen_[bit] += (x87Flags >> bit) & 1;
    if (Same(soft, x87) && softFlags == x87Flags) {
      ++exact_;
      return;
    }
    if constexpr (std::is_same_v<T, Extended>) {
      if (ulpsAllowed_ > 0 && softFlags == x87Flags) {
        const long long d = UlpDistance(soft, x87);
        if (d >= 0 && d <= ulpsAllowed_ && (soft.BiasedExponent() != 0x7fff) &&
            (x87.BiasedExponent() != 0x7fff)) {
          ++close_;
          return;
        }
      }
    }
    ++mismatches_;
    if (examples_.size() < 8) {
      char flags[64];
      std::snprintf(flags, sizeof flags, " flags soft %02x x87 %02x", softFlags, x87Flags);
      examples_.push_back(operands() + " -> soft " + Hex(soft) + " x87 " + Hex(x87) + flags);
    }
  }

  std::int64_t cases() const { return cases_; }

  ~Tally() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = info != nullptr ? info->name() : "?";
    if (!label_.empty()) name += "/" + label_;
    std::printf("[   counts ] %s: %" PRId64 " cases, %" PRId64 " same bits, %" PRId64
                " within %d ulp, %" PRId64 " mismatches; x87 flags I %" PRId64 " D %" PRId64
                " Z %" PRId64 " O %" PRId64 " U %" PRId64 " P %" PRId64 "\n",
                name.c_str(), cases_, exact_, close_, ulpsAllowed_, mismatches_, seen_[0], seen_[1],
                seen_[2], seen_[3], seen_[4], seen_[5]);
    std::fflush(stdout);
    const std::string prefix = label_.empty() ? "" : label_ + "_";
    ::testing::Test::RecordProperty(prefix + "cases", std::to_string(cases_));
    ::testing::Test::RecordProperty(prefix + "same_bits", std::to_string(exact_));
    ::testing::Test::RecordProperty(prefix + "within_ulp", std::to_string(close_));
    ::testing::Test::RecordProperty(prefix + "mismatches", std::to_string(mismatches_));

    std::string text;
    for (const auto& e : examples_) text += "\n  " + e;
    if (differences_ == Differences::kFail) {
      EXPECT_EQ(mismatches_, 0) << name << ": of " << cases_ << " cases:" << text;
    } else {
      std::printf(
          "[   counts ] %s: the host's x87 differs on %.3f %% of the cases%s\n", name.c_str(),
          cases_ ? 100.0 * double(close_ + mismatches_) / double(cases_) : 0.0, text.c_str());
    }
    for (unsigned bit = 0; bit < 6; ++bit) {
      if (expected_ & (1u << bit)) {
        EXPECT_GE(seen_[bit] * 10000, cases_) << name << ": flag " << (1u << bit) << " too rare";
      }
    }
  }

 private:
  std::int64_t cases_ = 0;
  std::int64_t exact_ = 0;
  std::int64_t close_ = 0;
  std::int64_t mismatches_ = 0;
  unsigned expected_;
  int ulpsAllowed_;
  std::string label_;
  Differences differences_;
  // 64 bits on every host: seen_ * 10000 must not overflow where long has 32.
  std::int64_t seen_[6] = {};
  std::vector<std::string> examples_;
};

}  // namespace qv::tally
