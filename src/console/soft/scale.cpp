// Scaling by a power of two.
#include "console/soft/internal.h"

namespace qv::soft {

using namespace internal;

Extended Scale(Extended a, int n, unsigned& flags) {
  switch (Classify(a)) {
    case Kind::kUnsupported:
      flags |= kFpInvalid;
      return kDefaultNaN;
    case Kind::kQuietNaN:
    case Kind::kSignalingNaN:
      return PropagateNaN(a, flags);
    // Scaling cannot change a zero or an infinity, so n is ignored and the sign kept.
    case Kind::kZero:
    case Kind::kInfinity:
      return a;
    case Kind::kDenormal:
      flags |= kFpDenormal;
      break;
    case Kind::kNormal:
      break;
  }
  const Unpacked u = Unpack(a);
  // The exponent is summed in 64 bits so that an extreme n cannot overflow an int; 1.5 with n = 3
  // keeps its significand and goes from exponent 0 to 3, giving 12.
  return RoundPackExtended(u.negative, std::int64_t(u.exp) + n, U128(u.sig) << 64, flags);
}

}  // namespace qv::soft
