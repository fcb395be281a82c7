#pragma once
// The display model: a 640 x 480 canvas of 16 palette indices under an 80 x 30 text grid, the
// text cursor, line ends that scroll rows 1-29, lines and filled boxes. Plain data: the
// views only read it.
//
// Drawing is recorded, not rasterised: most screens are cleared and drawn again before anyone
// looks at them (a scripted run looks only at its end), so the pixels are brought up to date
// only when read. A full clear forgets what was recorded before it.

#include <array>
#include <bitset>
#include <cstdint>
#include <functional>
#include <string_view>

#include "console/screen/canvas.h"

namespace qv {

struct Rgb {
  std::uint8_t r, g, b;
};
extern const std::array<Rgb, 16> kPalette;  // 8-bit values of the 6-bit DAC table

// The editor's input cursor while it waits for a key (drawn into the canvas by XOR; the
// terminal view uses this to place its own cursor).
struct CursorMark {
  bool shown = false;
  int row = 1;
  int column = 1;
  bool insert = false;  // lower half (glyph 220) instead of the full block (glyph 219)

  std::uint8_t GlyphCode() const { return insert ? 220 : 219; }
};

// What the program asks for while it waits for keys: a line being edited, or one key (the exit
// pause). Set by the line editor and the exit pause; views that speak read it (the page keeps a
// text field with the line and its caret). Not part of the canvas: changing it draws nothing.
struct Question {
  std::uint64_t number = 0;  // grows with each question asked, a prompt asked again included
  bool open = false;         // keys go to it now
  std::string text;          // the line so far, in code page 437
  std::size_t caret = 0;     // the editor's cursor, as an index into `text`
};

class Screen {
 public:
  Screen();

  // ---- What the views read ----
  // Reading the pixels first draws what was recorded since they were last read.
  std::uint8_t Pixel(int x, int y) const { return Pixels()[y * kCanvasWidth + x]; }
  const std::uint8_t* Pixels() const {
    if (drawnCount_ != 0) Rasterise();
    return canvas_.Pixels();
  }
  // Grows on every change of the canvas, so a view redraws only when it changed.
  std::uint64_t Generation() const { return generation_; }
  // The pixel rows changed after generation `since`: a view keeps the Generation() it last
  // presented and updates only these rows next time (each view its own, so several can read).
  // Kept by text row, so a change marks the 16 pixel rows of every text row it reaches.
  std::bitset<kCanvasHeight> ChangedRows(std::uint64_t since) const;
  bool InGraphicsMode() const { return graphics_; }
  bool KeyLabelLine() const { return keyLabelLine_; }
  int Row() const { return row_; }
  int Column() const { return column_; }  // 1-81; 81 is the pending wrap after column 80
  const CursorMark& Mark() const { return mark_; }
  const Question& Asking() const { return question_; }

  // Called for the bell character (7).
  void SetBell(std::function<void()> bell) { bell_ = std::move(bell); }
  // Called when a line end leaves `row`, before the cursor moves on (or the window scrolls):
  // the row is finished. Unset, line ends cost nothing more.
  void SetRowEnd(std::function<void(int row)> rowEnd) { rowEnd_ = std::move(rowEnd); }

  // ---- The operations ----
  // Switches into the graphics mode (nothing when already in it). The caller checks first
  // that the display can provide the mode.
  void SetGraphicsMode();
  void ClearScreen();
  // Error 5 "Illegal function call" outside the grid (row 30 only while the key label line
  // is off); the cursor then stays.
  void PlaceCursor(int row, int column);
  void PrintText(std::string_view bytes);  // one item, with the fit rule
  void PrintLine(std::string_view bytes);
  void LineEnd();
  void PutChar(std::uint8_t byte);
  void DrawLine(int x1, int y1, int x2, int y2, std::uint8_t colour);
  void FillBox(int x1, int y1, int x2, int y2, std::uint8_t colour);
  void SwitchKeyLabelLine();
  // Leaves the graphics mode and turns the key label line off (the model's part of giving the
  // display back; the view does the rest).
  void RestoreDisplay();

  // ---- For the line editor ----
  // Moves the cursor without checks (rows 1-30, columns 1-81), as the editor's redraw does.
  void SetCursor(int row, int column);
  // Shows or removes the input cursor mark at the text cursor by XOR with glyph 219 or 220.
  void ShowCursorMark(bool insert);
  void HideCursorMark();
  // A new question (a line to edit, or one key); the line so far and its caret; the answer is in.
  void Ask();
  void Answering(std::string_view text, std::size_t caret);
  void Answered() { question_.open = false; }

 private:
  // One drawing operation, as recorded, with its place in a, b, c, d:
  //   Text    row, column, offset and count of its glyphs in drawnText_
  //   Mark    row, column (XOR with glyph `value`)
  //   Line    x1, y1, x2, y2 of a slanted segment already cut to the canvas
  //   Box     left, top, right, bottom on the canvas (lines along a row or column are boxes)
  //   Blank   first and last text row (0-based)
  //   Scroll  (the window's rows)
  struct Drawn {
    enum class Kind : std::uint8_t { Text, Mark, Line, Box, Blank, Scroll };
    Kind kind;
    std::uint8_t value = 0;  // colour, or the mark's glyph
    std::int16_t a = 0, b = 0, c = 0, d = 0;
  };
  // Past these, the record is drawn: a run that never clears keeps its memory bounded.
  static constexpr std::size_t kMaxDrawn = 2048;
  static constexpr std::size_t kMaxDrawnText = 8192;

  // Glyphs along row from column on; the caller keeps them within the row.
  void DrawGlyphs(int row, int column, std::string_view bytes);
  void DrawGlyph(int row, int column, std::uint8_t byte) {
    const char c = static_cast<char>(byte);
    DrawGlyphs(row, column, std::string_view(&c, 1));
  }
  void XorMark(int row, int column, std::uint8_t glyph);
  // All but Text, which DrawGlyphs records.
  void Record(Drawn::Kind kind, std::uint8_t value = 0, int a = 0, int b = 0, int c = 0, int d = 0);
  void Rasterise() const;
  void RedrawRow30();
  void Scroll();
  // Marks the text rows of pixel rows top to bottom as changed.
  void Touch(int top, int bottom);
  void TouchAll() { Touch(0, kCanvasHeight - 1); }
  // Text rows first to last (0-based) become black.
  void Blank(int first, int last);

  // The pixels as of the last Rasterise, and what was drawn since, in order.
  mutable Canvas canvas_;
  mutable std::array<Drawn, kMaxDrawn> drawn_;
  mutable std::size_t drawnCount_ = 0;
  mutable std::array<std::uint8_t, kMaxDrawnText> drawnText_;
  mutable std::size_t drawnTextSize_ = 0;
  std::uint64_t generation_ = 0;
  std::array<std::uint64_t, kTextRows> rowGeneration_{};  // the last change of each text row
  bool graphics_ = false;
  bool keyLabelLine_ = false;
  int row_ = 1;
  int column_ = 1;
  int penX_ = 320;
  int penY_ = 240;
  CursorMark mark_;
  Question question_;
  std::function<void()> bell_;
  std::function<void(int)> rowEnd_;
};

}  // namespace qv
