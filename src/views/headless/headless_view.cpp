// The headless view: nothing to draw on, nobody to type, nobody to wait for.

#include "console/run_error.h"
#include "views/views.h"

namespace qv {

namespace {

class HeadlessView final : public View {
 public:
  bool EnterGraphics(const Screen&) override { return true; }
  void Restore() override {}
  void Poll(KeyBuffer&) override {}
  // The keys of a headless run are all in its script: once that is over, the run is.
  void WaitForKey(KeyBuffer&) override { throw ProgramEnd{3}; }
  void Bell() override {}
  // Nobody watches: no reason to wait.
  void Pause(std::chrono::milliseconds) override {}
};

}  // namespace

std::unique_ptr<View> MakeHeadlessView() {
  return std::make_unique<HeadlessView>();
}

}  // namespace qv
