// The line view on Windows: the same lines as elsewhere (lines_view_base.h) on standard output,
// for a screen reader in a console or a pipe. To a console they go as UTF-16 (WriteConsoleW),
// so that every character shows whatever the console's code page; to a pipe or a file as UTF-8
// bytes. Keys come from a console as its key events, read as the console view reads them
// (console_input.h); from a pipe or a file as bytes, decoded as a terminal's are elsewhere.
//
// The console is given back as it was at every end: its input mode is saved at the start and
// put back at the end, and Ctrl+C and Ctrl+Break never end the process (the control handler
// makes them a break), so the run always ends through here.

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "common/windows/win32.h"
#include "console/run_error.h"
#include "views/lines/lines_view_base.h"
#include "views/views.h"
#include "views/windows/console_input.h"

namespace qv {
namespace {

// Standard input when it is a pipe or a file, read on a thread of its own: a pipe cannot be
// waited on, and the thread's event wakes the view's wait when bytes, or the end, have come.
struct InputReader {
  HANDLE input = nullptr;
  HANDLE ready = nullptr;  // manual reset: set while bytes or the end wait to be taken
  std::mutex mutex;
  std::string bytes;
  bool ended = false;
};

DWORD WINAPI ReadInputBytes(void* parameter) {
  const std::unique_ptr<std::shared_ptr<InputReader>> held(
      static_cast<std::shared_ptr<InputReader>*>(parameter));
  InputReader& reader = **held;
  char buffer[4096];
  for (;;) {
    DWORD n = 0;
    // The end: a file's (nothing read), a pipe's (an error once the writer has gone; nothing
    // read under wine).
    const bool read = ReadFile(reader.input, buffer, sizeof buffer, &n, nullptr) != 0;
    const std::lock_guard<std::mutex> lock(reader.mutex);
    if (!read || n == 0) {
      reader.ended = true;
      SetEvent(reader.ready);
      return 0;
    }
    reader.bytes.append(buffer, n);
    SetEvent(reader.ready);
  }
}

class LinesView final : public LinesViewBase {
 public:
  LinesView(HANDLE input, HANDLE output) : in_(input), out_(output) {}
  ~LinesView() override { Restore(); }

 private:
  bool Open(const Screen& screen) override;
  void Close() override;
  // UTF-16 to a console, UTF-8 bytes to anything else.
  void Write(const std::string& text) override;
  // The console's key events, or the bytes the reader thread has taken.
  void ReadInput(KeyBuffer* keys) override;
  void Block(std::optional<std::chrono::milliseconds> timeout) override;
  void ForgetTypeAhead() override;
  // What the reader thread has taken of a pipe or a file, and the wait for more.
  bool ReadAvailable(std::string& into) override;
  bool AwaitInput(std::chrono::milliseconds delay) override;

  HANDLE in_;
  HANDLE out_;
  bool consoleInput_ = false;   // standard input is a console, whose mode is set
  bool consoleOutput_ = false;  // standard output is a console: UTF-16
  bool outputGone_ = false;     // a write failed: nobody reads the lines any more
  DWORD inMode_ = 0;
  windows::ConsoleKeys keyboard_;
  std::shared_ptr<InputReader> reader_;  // for a pipe or a file, from the first Open on
};

bool LinesView::Open(const Screen& screen) {
  DWORD mode = 0;
  consoleOutput_ = GetConsoleMode(out_, &mode) != 0;
  Bind(screen, consoleOutput_);
  consoleInput_ = GetConsoleMode(in_, &inMode_) != 0;
  if (consoleInput_) {
    // Keys as events: no line editing or echo, Ctrl+C a key like any other (the editor's
    // break). Output keeps its processing, so that a line end returns the carriage.
    SetConsoleMode(in_, 0);
  } else if (reader_ == nullptr) {
    auto reader = std::make_shared<InputReader>();
    reader->input = in_;
    reader->ready = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (reader->ready == nullptr) return false;
    auto* held = new std::shared_ptr<InputReader>(reader);
    const HANDLE thread = CreateThread(nullptr, 0, ReadInputBytes, held, 0, nullptr);
    if (thread == nullptr) {
      delete held;
      CloseHandle(reader->ready);
      return false;
    }
    // The thread ends at the input's end, or with the process while it waits for more.
    CloseHandle(thread);
    reader_ = std::move(reader);
  }
  windows::InstallControlHandler();
  return true;
}

void LinesView::Close() {
  // The shell's prompt comes on a line of its own.
  EndPromptLine();
  if (consoleInput_) SetConsoleMode(in_, inMode_);
  windows::RemoveControlHandler();
  consoleInput_ = false;
}

void LinesView::Write(const std::string& text) {
  if (outputGone_) return;
  if (consoleOutput_) {
    const std::wstring wide = win32::Utf16(text);
    for (std::size_t at = 0; at < wide.size();) {
      // The console takes a bounded amount at a time.
      const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(wide.size() - at, 8192));
      DWORD n = 0;
      if (WriteConsoleW(out_, wide.data() + at, chunk, &n, nullptr) == 0 || n == 0) {
        outputGone_ = true;
        return;
      }
      at += n;
    }
    return;
  }
  for (std::size_t at = 0; at < text.size();) {
    DWORD n = 0;
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(text.size() - at, 1 << 16));
    if (WriteFile(out_, text.data() + at, chunk, &n, nullptr) == 0 || n == 0) {
      outputGone_ = true;
      return;
    }
    at += n;
  }
}

bool LinesView::ReadAvailable(std::string& into) {
  const std::lock_guard<std::mutex> lock(reader_->mutex);
  into += reader_->bytes;
  reader_->bytes.clear();
  if (!reader_->ended) ResetEvent(reader_->ready);
  return !reader_->ended;
}

bool LinesView::AwaitInput(std::chrono::milliseconds delay) {
  return WaitForSingleObject(reader_->ready, static_cast<DWORD>(delay.count())) == WAIT_OBJECT_0;
}

void LinesView::ReadInput(KeyBuffer* keys) {
  // The console closing, or the reader of the lines gone (Windows has no SIGPIPE to end the
  // run): nobody is there any more.
  if (windows::ConsoleClosing() || outputGone_) throw ProgramEnd{0};
  bool breaks = windows::TakeBreakRequest();
  if (!consoleInput_) {
    if (breaks && keys != nullptr) keys->RequestBreak();
    TakeByteKeys(keys, true);
    return;
  }
  std::vector<Key> typed;
  if (!keyboard_.ReadWaiting(in_, typed, breaks)) throw ProgramEnd{0};
  if (keys == nullptr) return;  // a pause drops what is typed during it
  if (breaks) {
    // A break drops what was typed ahead.
    keys->RequestBreak();
    return;
  }
  for (Key k : typed) keys->Push(k);
}

void LinesView::Block(std::optional<std::chrono::milliseconds> timeout) {
  // Keys piped in that ran out end the run at a wait, as a key script's do.
  if (!consoleInput_) EndWhenNoKeyCanCome(timeout, 3);
  HANDLE handles[2] = {windows::ControlEvent(), nullptr};
  DWORD count = 1;
  // Input at its end would wake the wait at once, every time: then only the control handler.
  if (consoleInput_) {
    handles[count++] = in_;
  } else if (!InputEnded()) {
    handles[count++] = reader_->ready;
  }
  const DWORD wait =
      timeout ? static_cast<DWORD>(std::max<std::int64_t>(0, timeout->count())) : INFINITE;
  if (WaitForMultipleObjects(count, handles, FALSE, wait) == WAIT_FAILED) throw ProgramEnd{0};
}

void LinesView::ForgetTypeAhead() {
  if (consoleInput_) {
    keyboard_.Reset();
  } else {
    ForgetBytes();
  }
  windows::TakeBreakRequest();
}

}  // namespace

std::unique_ptr<View> MakeLinesView(std::string& whyNot) {
  const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
  const HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
  if (input == nullptr || input == INVALID_HANDLE_VALUE || output == nullptr ||
      output == INVALID_HANDLE_VALUE) {
    whyNot = "standard input or output is not open";
    return nullptr;
  }
  return std::make_unique<LinesView>(input, output);
}

}  // namespace qv
