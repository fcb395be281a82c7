// The headless display: nothing to draw on, nobody to type, nobody to wait for.

#include "console/run_error.h"
#include "platform/backends.h"

namespace qv {

namespace {

class HeadlessDisplay final : public Device {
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

std::unique_ptr<Device> MakeHeadlessDisplay() {
  return std::make_unique<HeadlessDisplay>();
}

}  // namespace qv
