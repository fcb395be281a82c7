// What the line view writes and how its bytes of keys are decoded, on every system (declared
// in lines_view_base.h).

#include "views/lines/lines_view_base.h"

#include <utility>
#include <vector>

#include "console/run_error.h"
#include "views/lines/line_keys.h"

namespace qv {
namespace {

// How long the rest of an escape sequence may take to arrive (as ncurses' escape delay).
constexpr std::chrono::milliseconds kEscapeDelay{25};
// Between waits the echo keeps up with what is typed at this rate.
constexpr std::chrono::milliseconds kEchoInterval{40};

}  // namespace

LinesViewBase::LinesViewBase() : ViewSkeleton(kEchoInterval) {}

void LinesViewBase::Bind(const Screen& screen, bool outputIsTerminal) {
  screen_ = &screen;
  outputIsTerminal_ = outputIsTerminal;
}

void LinesViewBase::EndPromptLine() {
  if (!promptOpen_) return;
  promptOpen_ = false;
  Write("\n");
}

void LinesViewBase::Say(const SpokenLine& line) {
  EndPromptLine();
  if (line.kind == SpokenLine::Kind::Row) {
    Write(line.text + "\n");
    return;
  }
  // The prompt's row as it stands, without the blank after "?": written back when the first
  // character is echoed, so that the line holds nothing but the row and what was typed.
  prompt_ = line.text;
  echoed_.clear();
  promptOpen_ = true;
  question_ = screen_ != nullptr ? screen_->Asking().number : 0;
  Write(prompt_);
}

void LinesViewBase::EchoPrompt() {
  const Question& q = screen_->Asking();
  if (!promptOpen_ || !q.open || q.number != question_) return;
  const std::string typed = Cp437ToUtf8(q.text);
  if (typed == echoed_) return;
  // The blank between the prompt and the answer, as the row has it.
  const std::string separator = echoed_.empty() && !typed.empty() ? " " : "";
  if (typed.starts_with(echoed_)) {
    Write(separator + typed.substr(echoed_.size()));
  } else if (outputIsTerminal_ && echoed_.starts_with(typed) && !typed.empty()) {
    // Erased at the end: back over it, as a terminal's own line editing does.
    std::string back;
    for (std::size_t i = typed.size(); i < echoed_.size(); ++i) {
      // One step back for each character, not each byte.
      if ((static_cast<unsigned char>(echoed_[i]) & 0xC0) != 0x80) back += "\b \b";
    }
    Write(back);
  } else {
    // Changed elsewhere: the prompt again, with the line as it now stands.
    Write("\n" + prompt_ + (typed.empty() ? "" : " " + typed));
  }
  echoed_ = typed;
}

void LinesViewBase::Present(const Frame& frame) {
  screen_ = &frame.screen;
  EchoPrompt();
}

void LinesViewBase::TakeByteKeys(KeyBuffer* keys, bool lineFeedIsEnter) {
  if (!inputEnded_ && !ReadAvailable(pending_)) inputEnded_ = true;
  lines::DecodedInput decoded = lines::DecodeTerminalInput(pending_, inputEnded_);
  if (decoded.used < pending_.size() && !inputEnded_) {
    // A sequence cut off: the rest comes at once or not at all (then it was Esc).
    if (AwaitInput(kEscapeDelay) && !ReadAvailable(pending_)) inputEnded_ = true;
    decoded = lines::DecodeTerminalInput(pending_, true);
  }
  pending_.erase(0, decoded.used);
  if (lineFeedIsEnter) {
    // Lines piped in end in line feeds, or in a carriage return and a line feed (as Windows
    // writes them): each line end is one Enter, as in a key script. From a terminal, Enter is
    // a carriage return and a line feed is Ctrl+J.
    std::vector<terminal::Input> inputs;
    for (terminal::Input in : decoded.inputs) {
      const bool lineFeed = !in.isKeyCode && in.value == '\n';
      const bool afterReturn = lastWasReturn_;
      lastWasReturn_ = !in.isKeyCode && in.value == '\r';
      if (lineFeed && afterReturn) continue;
      if (lineFeed) in.value = '\r';
      inputs.push_back(in);
    }
    decoded.inputs = std::move(inputs);
  }
  if (keys == nullptr) return;  // a pause drops what is typed during it
  for (Key k : terminal::DecodeKeys(decoded.inputs, lines::ModifiedKeyCodes())) keys->Push(k);
}

void LinesViewBase::EndWhenNoKeyCanCome(std::optional<std::chrono::milliseconds> timeout,
                                        int status) const {
  if (inputEnded_ && !timeout) throw ProgramEnd{status};
}

}  // namespace qv
