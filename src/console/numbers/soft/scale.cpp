// Scaling by a power of two.
#include "console/numbers/soft/internal.h"

namespace qv::soft {

using namespace internal;

Extended Scale(Extended a, int n, unsigned& flags) {
  const Kind k = ClassifyOperand(a);
  Extended result;
  if (OneOperandSpecials(a, k, result, flags)) return result;
  if (k == Kind::kZero || k == Kind::kInfinity) return a;
  if (k == Kind::kDenormal) flags |= kFpDenormal;
  const Unpacked u = Unpack(a);
  return RoundPackExtended(u.negative, std::int64_t(u.exp) + n, Uint128(u.sig) << 64, flags);
}

}  // namespace qv::soft
