#pragma once
// The line view's part that is the same on every system: what it writes (each finished row
// once, the prompt when the program begins to wait on it, what is typed echoed after it) and
// how bytes of keys (a terminal's in its normal mode, or a pipe's) become keys. Each system's
// view writes the bytes, reads what standard input has, waits, and opens and closes.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "console/screen/reading.h"
#include "views/view_skeleton.h"

namespace qv {

class LinesViewBase : public ViewSkeleton {
 public:
  // The bell is a control character, not a sequence.
  void Bell() final { Write("\a"); }
  bool Speaks() const final { return true; }
  void Say(const SpokenLine& line) final;

 protected:
  LinesViewBase();

  // At Open: the screen whose prompts are echoed, and whether output is a terminal (which
  // can go back over an erased character).
  void Bind(const Screen& screen, bool outputIsTerminal);
  // Echoes what the line being edited gained since the last time.
  void Present(const Frame& frame) final;
  // Ends the prompt's line, when one is open.
  void EndPromptLine();
  // Writes UTF-8 text to standard output.
  virtual void Write(const std::string& text) = 0;

  // Keys from bytes: reads what standard input has, decodes it, and pushes the keys (dropped
  // when `keys` is null). With `lineFeedIsEnter` (keys piped in), a line feed is Enter, and
  // so is a carriage return with a line feed.
  void TakeByteKeys(KeyBuffer* keys, bool lineFeedIsEnter);
  // Appends to `into` what standard input has, without waiting; false at its end.
  virtual bool ReadAvailable(std::string& into) = 0;
  // Waits up to `delay` for standard input; true when something (or its end) has come.
  virtual bool AwaitInput(std::chrono::milliseconds delay) = 0;
  // Whether standard input has ended (everything it had is taken).
  bool InputEnded() const { return inputEnded_; }
  // A wait for a key when none can come any more ends the run with `status`.
  void EndWhenNoKeyCanCome(std::optional<std::chrono::milliseconds> timeout, int status) const;
  // Forgets the bytes of a sequence cut off.
  void ForgetBytes() { pending_.clear(); }

 private:
  void EchoPrompt();

  bool outputIsTerminal_ = false;
  const Screen* screen_ = nullptr;
  std::string pending_;  // bytes read and not yet decoded (a sequence cut off)
  bool inputEnded_ = false;
  bool lastWasReturn_ = false;  // keys piped in: the last byte was a carriage return
  // The prompt's line: open while nothing has ended it, with the prompt and what was echoed.
  bool promptOpen_ = false;
  std::string prompt_;
  std::string echoed_;  // UTF-8
  std::uint64_t question_ = 0;
};

}  // namespace qv
