// The shared part of the views: when to read input, when to show the canvas, how to wait.

#include "views/view_skeleton.h"

#include "console/run_error.h"

namespace qv {

bool ViewSkeleton::EnterGraphics(const Screen& screen) {
  screen_ = &screen;
  if (open_) return true;
  if (!Open(screen)) return false;
  open_ = true;
  shownAny_ = false;
  Show();
  return true;
}

void ViewSkeleton::Restore() {
  if (!open_) return;
  open_ = false;
  Close();
}

void ViewSkeleton::Show() {
  lastShown_ = Clock::now();
  const std::uint64_t generation = screen_->Generation();
  Present({*screen_, !shownAny_ || generation != shownGeneration_});
  shownAny_ = true;
  shownGeneration_ = generation;
}

void ViewSkeleton::Poll(KeyBuffer& keys) {
  if (!open_) return;
  ReadInput(&keys);
  if (Clock::now() - lastShown_ >= redrawInterval_) Show();
}

void ViewSkeleton::WaitForKey(KeyBuffer& keys) {
  // Without the display there is nobody to wait for (it could not be taken over, or it was
  // given back).
  if (!open_) throw ProgramEnd{0};
  for (;;) {
    ReadInput(&keys);
    if (!keys.Empty() || keys.BreakRequested()) {
      // The steps that act on the key show their result at the next wait; drawing the screen
      // half-way (the cursor mark taken away) would only make the cursor flicker.
      lastShown_ = Clock::now();
      return;
    }
    Show();
    Block(std::nullopt);
  }
}

void ViewSkeleton::Pause(std::chrono::milliseconds duration) {
  if (!open_) return;
  Show();
  const Clock::time_point end = Clock::now() + duration;
  for (Clock::time_point now = Clock::now(); now < end; now = Clock::now()) {
    Block(std::chrono::ceil<std::chrono::milliseconds>(end - now));
    // Whatever is typed during the pause is not the key the pause waits for.
    ReadInput(nullptr);
    Show();
  }
  ReadInput(nullptr);
  ForgetTypeAhead();
}

}  // namespace qv
