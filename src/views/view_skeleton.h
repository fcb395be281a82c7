#pragma once
// The part every view shares: polling, waiting for a key and the pause, on top of a few hooks
// that each view fills in (take the display over and give it back, read what was typed, show
// the canvas, block until something happens or a time is up).

#include <chrono>
#include <cstdint>
#include <optional>

#include "console/view.h"

namespace qv {

class ViewSkeleton : public View {
 public:
  bool EnterGraphics(const Screen& screen) final;
  void Restore() final;
  void Poll(KeyBuffer& keys) final;
  void WaitForKey(KeyBuffer& keys) final;
  void Pause(std::chrono::milliseconds duration) final;

 protected:
  // Between waits the screens draw many small steps; a person sees them at this rate.
  explicit ViewSkeleton(std::chrono::milliseconds redrawInterval)
      : redrawInterval_(redrawInterval) {}

  // What Present is handed: the canvas, and whether it changed since the last Present (always
  // so for the first after Open). A view that sends only the rows that changed will find them
  // here too.
  struct Frame {
    const Screen& screen;
    bool changed = true;
  };

  // Takes the display over; false when it cannot. Close gives it back and is called once for
  // every Open that succeeded (a view's destructor calls Restore for the last one).
  virtual bool Open(const Screen& screen) = 0;
  virtual void Close() = 0;
  // Takes everything that arrived without waiting; keys go to `keys`, dropped when it is null.
  // May throw ProgramEnd (the window was closed).
  virtual void ReadInput(KeyBuffer* keys) = 0;
  // Shows the frame, or what the display lost of it (exposed, resized).
  virtual void Present(const Frame& frame) = 0;
  // Blocks until input may have arrived, or until `timeout` when given; it may return early.
  // May throw ProgramEnd (the display has gone away).
  virtual void Block(std::optional<std::chrono::milliseconds> timeout) = 0;
  // After a pause, once its input is read: forget what the keyboard held (a half-typed code).
  virtual void ForgetTypeAhead() {}

 private:
  using Clock = std::chrono::steady_clock;

  void Show();

  std::chrono::milliseconds redrawInterval_;
  const Screen* screen_ = nullptr;  // bound at EnterGraphics
  bool open_ = false;
  bool shownAny_ = false;
  std::uint64_t shownGeneration_ = 0;
  Clock::time_point lastShown_{};
};

}  // namespace qv
