#include "console/input/line_input.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "console/input/field_reader.h"
#include "console/run_error.h"

namespace qv {

namespace {

constexpr std::size_t kMaxLineLength = 255;
constexpr std::size_t kMaxGroup = 16;  // type-ahead characters entered and shown together
constexpr int kTabWidth = 8;

enum class Action {
  Character,
  Enter,
  Backspace,
  Delete,
  Left,
  Right,
  Home,
  End,
  WordLeft,
  WordRight,
  EraseToEnd,
  EraseLine,
  SwitchInsert,
  Tab,
  SwitchKeyLabels,
  Nothing,  // Ctrl+J: no effect, but leaves insert mode
  Ignore,   // function keys: no effect at all
  Break,    // Ctrl+C
  Refuse,
};

// What the line editor does with a key.
Action EditActionFor(Key key) {
  if (IsCharKey(key)) {
    const std::uint8_t code = KeyCode(key);
    if (code >= 32) return Action::Character;
    switch (code) {
      case 1:   // Ctrl+A
      case 4:   // Ctrl+D
      case 15:  // Ctrl+O
      case 16:  // Ctrl+P
      case 17:  // Ctrl+Q
      case 19:  // Ctrl+S
      case 22:  // Ctrl+V
      case 23:  // Ctrl+W
      case 24:  // Ctrl+X
      case 25:  // Ctrl+Y
      case 26:  // Ctrl+Z
        return Action::Character;
      case 2:
        return Action::WordLeft;
      case 3:
        return Action::Break;
      case 5:
        return Action::EraseToEnd;
      case 6:
        return Action::WordRight;
      case 8:
        return Action::Backspace;
      case 9:
        return Action::Tab;
      case 10:
        return Action::Nothing;
      case 11:
        return Action::Home;
      case 13:
        return Action::Enter;
      case 14:
        return Action::End;
      case 18:
        return Action::SwitchInsert;
      case 20:
        return Action::SwitchKeyLabels;
      case 21:
      case 27:
        return Action::EraseLine;
      case 28:
        return Action::Right;
      case 29:
        return Action::Left;
      default:  // Ctrl+@, Ctrl+G, Ctrl+L, Ctrl+^, Ctrl+_
        return Action::Refuse;
    }
  }
  switch (key) {
    case Key::Left:
      return Action::Left;
    case Key::Right:
      return Action::Right;
    case Key::Home:
      return Action::Home;
    case Key::End:
      return Action::End;
    case Key::Ins:
      return Action::SwitchInsert;
    case Key::Del:
      return Action::Delete;
    case Key::CtrlLeft:
      return Action::WordLeft;
    case Key::CtrlRight:
      return Action::WordRight;
    case Key::CtrlEnd:
      return Action::EraseToEnd;
    default:
      break;
  }
  const auto value = static_cast<std::uint16_t>(key);
  if (value >= static_cast<std::uint16_t>(FunctionKey(1)) &&
      value <= static_cast<std::uint16_t>(FunctionKey(12))) {
    return Action::Ignore;
  }
  return Action::Refuse;
}

bool IsWordCharacter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

void PrintPrompt(Screen& screen, std::string_view prompt, PromptForm form) {
  // Character by character: a long prompt simply wraps, with no fit rule.
  for (char c : prompt) screen.PutChar(static_cast<std::uint8_t>(c));
  if (form == PromptForm::QuestionMark) {
    screen.PutChar('?');
    screen.PutChar(' ');
  }
}

// One line being edited and its echo. The line starts at the text cursor and runs across row
// ends; each 80-column piece of it has its own screen row, found the way output wraps (a line
// end from the piece above, which scrolls at the bottom of the window).
class Editor {
 public:
  explicit Editor(Console& console)
      : console_(console),
        screen_(console.screen()),
        startColumn_(screen_.Column()),
        pieceRows_{screen_.Row()} {}

  // Edits until Enter; the text cursor is then at column 1 of the row below the cursor.
  std::string Run() {
    screen_.Ask();
    const AnswerGuard answered{screen_};
    PlaceCursor();
    for (;;) {
      const Key key = NextKey();
      const Action action = EditActionFor(key);
      if (action == Action::Character) {
        EnterGroup(key);
        continue;
      }
      if (action == Action::Enter) {
        EndLine();
        return line_;
      }
      Apply(action);
    }
  }

 private:
  struct Cell {
    int row;
    int column;
  };

  // However the editing ends (Enter, a break), the question is closed.
  struct AnswerGuard {
    Screen& screen;
    ~AnswerGuard() { screen.Answered(); }
  };

  // Waits for a key with the input cursor shown; a break while waiting ends the program.
  Key NextKey() {
    screen_.Answering(line_, cursor_);
    screen_.ShowCursorMark(insert_);
    const std::optional<Key> key = console_.WaitForKey();
    screen_.HideCursorMark();
    if (!key) throw RunError::Break();
    return *key;
  }

  void Beep() { console_.Bell(); }

  static bool IsCharacter(Key key) { return EditActionFor(key) == Action::Character; }

  // The first character and whatever characters were typed ahead behind it, up to the group
  // size, go in together or not at all.
  void EnterGroup(Key first) {
    std::string group(1, static_cast<char>(KeyCode(first)));
    console_.PollKeys();
    while (group.size() < kMaxGroup) {
      const std::optional<Key> next = console_.TakeWaitingKey(IsCharacter);
      if (!next) break;
      group += static_cast<char>(KeyCode(*next));
    }
    if (!Fits(group.size())) {
      Beep();
      return;
    }
    const std::size_t from = cursor_;
    const std::size_t oldLength = line_.size();
    Put(group);
    Redraw(from, oldLength);
  }

  // Would `count` characters entered at the cursor keep the line within its limit?
  bool Fits(std::size_t count) const {
    const std::size_t length =
        insert_ ? line_.size() + count : std::max(line_.size(), cursor_ + count);
    return length <= kMaxLineLength;
  }

  void Put(std::string_view characters) {
    if (insert_) {
      line_.insert(cursor_, characters);
    } else {
      line_.replace(cursor_, std::min(characters.size(), line_.size() - cursor_), characters);
    }
    cursor_ += characters.size();
  }

  void Apply(Action action) {
    const std::size_t oldLength = line_.size();
    switch (action) {
      case Action::Backspace:
        if (line_.empty()) break;
        if (cursor_ > 0) --cursor_;
        line_.erase(cursor_, 1);
        Redraw(cursor_, oldLength);
        return;
      case Action::Delete:
        if (cursor_ == line_.size()) break;
        line_.erase(cursor_, 1);
        Redraw(cursor_, oldLength);
        return;
      case Action::Left:
        insert_ = false;
        if (cursor_ > 0) --cursor_;
        break;
      case Action::Right:
        if (cursor_ < line_.size()) {
          ++cursor_;
        } else if (line_.size() < kMaxLineLength) {
          line_ += ' ';
          ++cursor_;
          insert_ = false;
          Redraw(oldLength, oldLength);
          return;
        } else {
          Beep();
          return;
        }
        insert_ = false;
        break;
      case Action::Home:
        insert_ = false;
        cursor_ = 0;
        break;
      case Action::End:
        insert_ = false;
        cursor_ = line_.size();
        break;
      case Action::WordLeft:
        insert_ = false;
        cursor_ = PreviousWordStart();
        break;
      case Action::WordRight:
        insert_ = false;
        cursor_ = NextWordStart();
        break;
      case Action::EraseToEnd:
        insert_ = false;
        line_.resize(cursor_);
        Redraw(cursor_, oldLength);
        return;
      case Action::EraseLine:
        insert_ = false;
        line_.clear();
        cursor_ = 0;
        Redraw(0, oldLength);
        return;
      case Action::SwitchInsert:
        insert_ = !insert_;
        break;
      case Action::Tab: {
        // Blanks as typed characters, each refused on its own when the line is full.
        const std::size_t from = cursor_;
        const std::size_t blanks = kTabWidth - cursor_ % kTabWidth;
        for (std::size_t i = 0; i < blanks; ++i) {
          if (Fits(1)) {
            Put(" ");
          } else {
            Beep();
          }
        }
        if (cursor_ != from) Redraw(from, oldLength);
        return;
      }
      case Action::SwitchKeyLabels:
        screen_.SwitchKeyLabelLine();
        break;
      case Action::Nothing:
        insert_ = false;
        break;
      case Action::Ignore:
        break;
      case Action::Break:
        cursor_ = line_.size();
        PlaceCursor();
        throw RunError::Break();
      case Action::Refuse:
        Beep();
        break;
      case Action::Character:
      case Action::Enter:
        break;
    }
    PlaceCursor();
  }

  bool IsWordStart(std::size_t i) const {
    return IsWordCharacter(line_[i]) && (i == 0 || !IsWordCharacter(line_[i - 1]));
  }

  std::size_t PreviousWordStart() const {
    for (std::size_t i = cursor_; i-- > 0;) {
      if (IsWordStart(i)) return i;
    }
    return 0;
  }

  std::size_t NextWordStart() const {
    for (std::size_t i = cursor_ + 1; i < line_.size(); ++i) {
      if (IsWordStart(i)) return i;
    }
    return line_.size();
  }

  void EndLine() {
    // The rest of the line once more, then a line end from the row of the cursor.
    for (std::size_t i = cursor_; i < line_.size(); ++i) DrawAt(i, line_[i]);
    ExtendTo(cursor_);
    const Cell cell = CellOf(cursor_);
    screen_.SetCursor(cell.row, cell.column);
    screen_.LineEnd();
  }

  // Redraws from `from` to the end of the line, blanks what a shorter line left over, and puts
  // the text cursor back at the editing cursor.
  void Redraw(std::size_t from, std::size_t oldLength) {
    for (std::size_t i = from; i < line_.size(); ++i) DrawAt(i, line_[i]);
    for (std::size_t i = std::max(from, line_.size()); i < oldLength; ++i) DrawAt(i, ' ');
    PlaceCursor();
  }

  void PlaceCursor() {
    ExtendTo(cursor_);
    const Cell cell = CellOf(cursor_);
    const std::size_t offset = OffsetOf(cursor_);
    if (offset > 0 && offset % kTextColumns == 0) {
      // Just after column 80 of the row above: the cursor shows at the start of this row, over
      // the character there (a blank at the end of the line).
      DrawAt(cursor_, cursor_ < line_.size() ? line_[cursor_] : ' ');
    }
    screen_.SetCursor(std::max(cell.row, 1), cell.column);
  }

  void DrawAt(std::size_t position, char c) {
    ExtendTo(position);
    const Cell cell = CellOf(position);
    if (cell.row < 1) return;  // scrolled off the top
    screen_.SetCursor(cell.row, cell.column);
    screen_.PutChar(static_cast<std::uint8_t>(c));
  }

  // Where a line position stands, counted in cells from column 1 of the line's first row.
  std::size_t OffsetOf(std::size_t position) const {
    return static_cast<std::size_t>(startColumn_ - 1) + position;
  }
  // The 80-column piece of the line that a line position falls in.
  std::size_t PieceOf(std::size_t position) const { return OffsetOf(position) / kTextColumns; }

  // Gives the line the rows it needs up to `position`: each new piece gets the row a line end
  // from the piece above leads to, which scrolls the window at the bottom.
  void ExtendTo(std::size_t position) {
    const std::size_t piece = PieceOf(position);
    while (pieceRows_.size() <= piece) {
      const int above = pieceRows_.back();
      const bool scrolls = above >= kWindowRows;  // row 30 too: a line end from it scrolls
      screen_.SetCursor(std::max(above, 1), 1);
      screen_.LineEnd();
      if (scrolls) {
        for (int& row : pieceRows_) {
          if (row <= kWindowRows) --row;
        }
      }
      pieceRows_.push_back(screen_.Row());
    }
  }

  // The screen cell of a line position that the line already has a row for (ExtendTo).
  Cell CellOf(std::size_t position) const {
    return {pieceRows_.at(PieceOf(position)),
            static_cast<int>(OffsetOf(position) % kTextColumns) + 1};
  }

  Console& console_;
  Screen& screen_;
  const int startColumn_;       // 1-81: 81 when the prompt ended in column 80
  std::vector<int> pieceRows_;  // the screen row of each 80-column piece of the line
  std::string line_;
  std::size_t cursor_ = 0;
  bool insert_ = false;
};

std::string_view MessageFor(ReadStatus status) {
  switch (status) {
    case ReadStatus::Overflow:
      return "Overflow";
    case ReadStatus::TypeMismatch:
      return "Type mismatch";
    default:
      return {};
  }
}

}  // namespace

FieldValue RunLineInput(Console& console, std::string_view prompt, PromptForm form,
                        FieldKind kind) {
  Screen& screen = console.screen();
  PrintPrompt(screen, prompt, form);
  for (;;) {
    const std::string line = Editor(console).Run();
    ReadResult result = ReadField(line, kind);
    if (result.status == ReadStatus::Ok) return std::move(result.value);
    const std::string_view message = MessageFor(result.status);
    if (!message.empty()) {
      screen.LineEnd();
      screen.PrintText(message);
    }
    screen.LineEnd();
    screen.PrintText("Redo from start");
    screen.LineEnd();
    PrintPrompt(screen, prompt, form);
  }
}

}  // namespace qv
