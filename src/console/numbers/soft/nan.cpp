// Internal: NaN operands and the common special cases of two-operand arithmetic.
#include "console/numbers/soft/internal.h"

namespace qv::soft::internal {

namespace {
Extended Quieted(Extended a) {
  return Extended::FromBits(a.signExponent, a.significand | kQuietBit);
}
}  // namespace

Extended PropagateNaN(Extended a, unsigned& flags) {
  if (ClassifyOperand(a) == Kind::kSignalingNaN) flags |= kFpInvalid;
  return Quieted(a);
}

Extended PropagateNaN(Extended a, Extended b, unsigned& flags) {
  const Kind ka = ClassifyOperand(a);
  const Kind kb = ClassifyOperand(b);
  if (ka == Kind::kSignalingNaN || kb == Kind::kSignalingNaN) flags |= kFpInvalid;
  if (!IsNaN(kb)) return Quieted(a);
  if (!IsNaN(ka)) return Quieted(b);
  // Two NaNs: a quiet one wins over a signalling one; else the larger significand, and on equal
  // significands the positive one.
  if (ka != kb) return ka == Kind::kQuietNaN ? a : b;
  if (a.significand != b.significand) return Quieted(a.significand > b.significand ? a : b);
  return Quieted(a.Negative() ? b : a);
}

bool OneOperandSpecials(Extended a, Kind k, Extended& result, unsigned& flags) {
  if (k == Kind::kUnsupported) {
    flags |= kFpInvalid;
    result = kDefaultNaN;
    return true;
  }
  if (IsNaN(k)) {
    result = PropagateNaN(a, flags);
    return true;
  }
  return false;
}

bool TwoOperandSpecials(Extended a, Extended b, Kind ka, Kind kb, Extended& result,
                        unsigned& flags) {
  if (ka == Kind::kUnsupported || kb == Kind::kUnsupported) {
    flags |= kFpInvalid;
    result = kDefaultNaN;
    return true;
  }
  if (IsNaN(ka) || IsNaN(kb)) {
    result = PropagateNaN(IsNaN(ka) ? a : b, IsNaN(ka) ? b : a, flags);
    return true;
  }
  if (ka == Kind::kDenormal || kb == Kind::kDenormal) flags |= kFpDenormal;
  return false;
}

}  // namespace qv::soft::internal
