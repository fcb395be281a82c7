#pragma once
// The console the screens talk to: every operation first runs StatementPoll (so a pending
// Ctrl+Break ends the program at the next step), then acts on the screen model. It also knows
// which step of which screen runs, for the location of an error report.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "console/input/keyboard.h"
#include "console/numbers/number_format.h"
#include "console/screen/screen.h"
#include "console/view.h"

namespace qv {

enum class PromptForm { QuestionMark, Plain };
enum class FieldKind { Text, Single, Double };

// The one value a LineInput reads: `text` for Text fields, `number` for Single and Double
// (a Single is held exactly in the double).
struct FieldValue {
  std::string text;
  double number = 0;
};

// The location written in a report: the screen and the step within it.
struct Location {
  std::uint16_t screen = 0;
  std::uint16_t step = 0;
};

class Console {
 public:
  explicit Console(View& view);
  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;

  Screen& screen() { return screen_; }
  const Screen& screen() const { return screen_; }
  // The keyboard buffer the view records key presses in (tests type ahead into it).
  KeyBuffer& keys() { return keys_; }
  const KeyBuffer& keys() const { return keys_; }

  // Lets the view record key presses; a pending break throws RunError::Break().
  void StatementPoll();
  // Starts a program step that is not one of the operations below (a menu test, the items of
  // a result line): counts it for the location and runs StatementPoll.
  void BeginStep();

  // A new screen starts: its number identifies it in reports.
  void EnterScreen(std::uint16_t screenId);
  Location CurrentLocation() const { return location_; }

  // Screen operations, each one program step.
  void SetGraphicsMode();  // error 5 when the display cannot provide the mode
  void ClearScreen();
  void PlaceCursor(int row, int column);
  void PrintText(std::string_view bytes);
  void PrintLine(std::string_view bytes);
  void LineEnd();
  void DrawLine(int x1, int y1, int x2, int y2, std::uint8_t colour);
  void FillBox(int x1, int y1, int x2, int y2, std::uint8_t colour);
  // Items of a result line, which together are one step (see BeginStep): a text with the fit
  // rule, and a number item: the printed form and one blank as one unit.
  void PrintItem(std::string_view bytes);
  void PrintNumber(double value, NumberForm form);

  // Reads one line: prompt, editing, conversion, "Redo from start" until it converts.
  FieldValue LineInput(std::string_view prompt, PromptForm form, FieldKind kind);

  // Gives the display back (once; later calls do nothing).
  void RestoreDisplay();

  // ---- Waiting and the keyboard, for the line editor and the exit pause ----
  // Shows the canvas and lets the view record key presses; never blocks, never throws.
  void PollKeys();
  // Shows the canvas and blocks until a key is pressed or a break is requested (at once when
  // one is already waiting). Takes the key; for a break, takes the request and gives nothing.
  std::optional<Key> WaitForKey();
  // Takes the next key that is already waiting when `accept` says yes to it; nothing (and the
  // key left where it is) otherwise, or when a break is pending.
  std::optional<Key> TakeWaitingKey(bool (*accept)(Key));
  // Drops whatever was typed ahead, a pending break included.
  void DiscardTypeAhead();
  void Bell();
  // A short pause that keeps the display alive.
  void Pause(std::chrono::milliseconds duration);

 private:
  // Tells the view the prompt of a question it has not been told yet.
  void SayPrompt();

  View& view_;
  Screen screen_;
  KeyBuffer keys_;
  Location location_;
  bool restored_ = false;
  std::uint64_t promptSaid_ = 0;  // the number of the last question whose prompt was told
};

}  // namespace qv
