#pragma once
// The display model: a 640 x 480 canvas of 16 palette indices under an 80 x 30 text grid, the
// text cursor, line ends that scroll rows 1-29, lines and filled boxes. Plain data: the
// views only read it.

#include <array>
#include <bit>
#include <bitset>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string_view>

namespace qv {

inline constexpr int kCanvasWidth = 640;
inline constexpr int kCanvasHeight = 480;
inline constexpr int kTextColumns = 80;
inline constexpr int kTextRows = 30;
inline constexpr int kWindowRows = 29;  // rows 1-29 scroll; row 30 stays
inline constexpr int kCellWidth = 8;
inline constexpr int kCellHeight = 16;
inline constexpr std::uint8_t kBackgroundColour = 0;
inline constexpr std::uint8_t kTextColour = 15;

// The eight pixels of a font row (bit 7 the leftmost) as they lie in the canvas, the leftmost at
// the lowest address: lit pixels in the text colour, the others black. Drawing a glyph row is one
// 8-byte store of kGlyphRowPixels[bits].
inline constexpr std::array<std::uint64_t, 256> kGlyphRowPixels = [] {
  static_assert(std::endian::native == std::endian::little);
  std::array<std::uint64_t, 256> table{};
  for (unsigned bits = 0; bits < 256; ++bits) {
    for (int x = 0; x < kCellWidth; ++x) {
      const std::uint64_t colour = (bits & (0x80u >> x)) ? kTextColour : kBackgroundColour;
      table[bits] |= colour << (8 * x);
    }
  }
  return table;
}();

// The 8 pixels at p as one word, in the layout of kGlyphRowPixels.
inline std::uint64_t LoadPixels8(const std::uint8_t* p) {
  std::uint64_t v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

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

class Screen {
 public:
  Screen();

  // ---- What the views read ----
  std::uint8_t Pixel(int x, int y) const { return canvas_[y * kCanvasWidth + x]; }
  const std::uint8_t* Pixels() const { return canvas_.data(); }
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

 private:
  void DrawGlyph(int row, int column, std::uint8_t byte);
  void RedrawRow30();
  void Scroll();
  // Marks the text rows of pixel rows top to bottom as changed.
  void Touch(int top, int bottom);
  void TouchAll() { Touch(0, kCanvasHeight - 1); }
  // Records that the pixels from (left, top) to (right, bottom), on the canvas, may no longer be
  // black; Blank clears what was recorded in text rows first to last (0-based) and forgets it.
  void Ink(int left, int top, int right, int bottom);
  void Blank(int first, int last);

  std::array<std::uint8_t, kCanvasWidth * kCanvasHeight> canvas_{};
  std::uint64_t generation_ = 0;
  std::array<std::uint64_t, kTextRows> rowGeneration_{};  // the last change of each text row
  // Per text row, the cells (bit c for column c + 1; columns 65-80 in the second word) that may
  // hold anything but black. Most of a screen is black, and clearing the whole canvas for every
  // screen would be the largest cost of drawing one.
  struct InkedCells {
    std::uint64_t low = 0, high = 0;
  };
  std::array<InkedCells, kTextRows> ink_{};
  bool graphics_ = false;
  bool keyLabelLine_ = false;
  int row_ = 1;
  int column_ = 1;
  int penX_ = 320;
  int penY_ = 240;
  CursorMark mark_;
  std::function<void()> bell_;
  std::function<void(int)> rowEnd_;
};

}  // namespace qv
