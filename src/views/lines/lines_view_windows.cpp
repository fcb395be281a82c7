// The line view is not built for Windows: its console gives keys as console events, which the
// console view reads, and this view's reading of a terminal's bytes has no use there.

#include "views/views.h"

namespace qv {

std::unique_ptr<View> MakeLinesView(std::string& whyNot) {
  whyNot = "this Windows build has no line view";
  return nullptr;
}

}  // namespace qv
