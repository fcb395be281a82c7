// Comparison.
#include <utility>

#include "console/numbers/soft/internal.h"

namespace qv::soft {

using namespace internal;

int Compare(Extended a, Extended b) {
  const Kind ka = ClassifyOperand(a);
  const Kind kb = ClassifyOperand(b);
  // Unordered operands never reach a comparison in the program (the enabled invalid-operation
  // exception stops every NaN being made); they compare as "less", as the x87's condition
  // codes read by the usual branch sequence do.
  if (IsNaN(ka) || IsNaN(kb) || ka == Kind::kUnsupported || kb == Kind::kUnsupported) return -1;
  const bool zeroA = ka == Kind::kZero;
  const bool zeroB = kb == Kind::kZero;
  if (zeroA && zeroB) return 0;
  const int signA = zeroA ? 0 : (a.Negative() ? -1 : 1);
  const int signB = zeroB ? 0 : (b.Negative() ? -1 : 1);
  if (signA != signB) return signA < signB ? -1 : 1;
  // Same sign, both non-zero: order the magnitudes.
  auto magnitude = [](Extended x, Kind k) -> std::pair<int, std::uint64_t> {
    if (k == Kind::kInfinity) return {1 << 20, 0};
    const Unpacked u = Unpack(x);
    return {u.exp, u.sig};
  };
  const auto ma = magnitude(a, ka);
  const auto mb = magnitude(b, kb);
  if (ma == mb) return 0;
  const bool aLarger = ma > mb;
  return (aLarger != (signA < 0)) ? 1 : -1;
}

}  // namespace qv::soft
