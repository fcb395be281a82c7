#include "console/console.h"

#include "console/input/line_input.h"
#include "console/run_error.h"

namespace qv {

Console::Console(View& view) : view_(view) {
  screen_.SetBell([this] { Bell(); });
  screen_.SetRowEnd([this](int row) {
    if (!view_.Speaks()) return;
    std::string text = RowText(screen_, row);
    if (!text.empty()) view_.Say({SpokenLine::Kind::Row, std::move(text)});
  });
}

void Console::StatementPoll() {
  PollKeys();
  if (keys_.BreakRequested()) {
    // Taken before the throw, or the same request would still be pending at the next poll.
    keys_.ClearBreak();
    throw RunError::Break();
  }
}

void Console::BeginStep() {
  ++location_.step;
  StatementPoll();
}

void Console::EnterScreen(std::uint16_t screenId) {
  location_ = {screenId, 0};
}

void Console::SetGraphicsMode() {
  BeginStep();
  if (!screen_.InGraphicsMode()) {
    if (!view_.EnterGraphics(screen_)) RaiseRunError(kIllegalFunctionCall);
    restored_ = false;
  }
  screen_.SetGraphicsMode();
}

void Console::ClearScreen() {
  BeginStep();
  screen_.ClearScreen();
}

void Console::PlaceCursor(int row, int column) {
  BeginStep();
  screen_.PlaceCursor(row, column);
}

void Console::PrintText(std::string_view bytes) {
  BeginStep();
  screen_.PrintText(bytes);
}

void Console::PrintLine(std::string_view bytes) {
  BeginStep();
  screen_.PrintLine(bytes);
}

void Console::LineEnd() {
  BeginStep();
  screen_.LineEnd();
}

void Console::DrawLine(int x1, int y1, int x2, int y2, std::uint8_t colour) {
  BeginStep();
  screen_.DrawLine(x1, y1, x2, y2, colour);
}

void Console::FillBox(int x1, int y1, int x2, int y2, std::uint8_t colour) {
  BeginStep();
  screen_.FillBox(x1, y1, x2, y2, colour);
}

void Console::PrintItem(std::string_view bytes) {
  screen_.PrintText(bytes);
}

void Console::PrintNumber(double value, NumberForm form) {
  char text[kMaxNumberText + 1];
  std::size_t n = NumberFormat(value, form, text);
  text[n++] = ' ';  // the blank after every number belongs to the item
  screen_.PrintText(std::string_view(text, n));
}

FieldValue Console::LineInput(std::string_view prompt, PromptForm form, FieldKind kind) {
  BeginStep();
  return RunLineInput(*this, prompt, form, kind);
}

void Console::RestoreDisplay() {
  if (restored_) return;
  restored_ = true;
  screen_.RestoreDisplay();
  view_.Restore();
}

// The only calls to the view's keyboard, bell and pause.

void Console::PollKeys() {
  view_.Poll(keys_);
}

void Console::SayPrompt() {
  const Question& question = screen_.Asking();
  if (!question.open || question.number == promptSaid_) return;
  promptSaid_ = question.number;
  if (!view_.Speaks()) return;
  // The first key of a question is read before anything is typed: the cursor's row holds the
  // prompt alone. Told whether or not keys were typed ahead, so that what a reader is told does
  // not depend on how fast the keys came.
  std::string text = RowText(screen_, screen_.Row());
  if (!text.empty()) view_.Say({SpokenLine::Kind::Prompt, std::move(text)});
}

std::optional<Key> Console::WaitForKey() {
  SayPrompt();
  PollKeys();
  while (keys_.Empty() && !keys_.BreakRequested()) view_.WaitForKey(keys_);
  if (keys_.BreakRequested()) {
    keys_.ClearBreak();
    return std::nullopt;
  }
  return keys_.Pop();
}

std::optional<Key> Console::TakeWaitingKey(bool (*accept)(Key)) {
  if (keys_.Empty() || keys_.BreakRequested() || !accept(keys_.Front())) return std::nullopt;
  return keys_.Pop();
}

void Console::DiscardTypeAhead() {
  keys_.Clear();
  keys_.ClearBreak();
}

void Console::Bell() {
  view_.Bell();
}

void Console::Pause(std::chrono::milliseconds duration) {
  view_.Pause(duration);
}

}  // namespace qv
