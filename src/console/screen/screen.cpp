#include "console/screen/screen.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "console/run_error.h"
#include "console/screen/font.h"

namespace qv {

const std::array<Rgb, 16> kPalette = {{
    {0, 0, 0},
    {0, 0, 170},
    {0, 170, 0},
    {0, 170, 170},
    {170, 0, 0},
    {170, 0, 170},
    {170, 85, 0},
    {170, 170, 170},
    {85, 85, 85},
    {85, 85, 255},
    {85, 255, 85},
    {85, 255, 255},
    {255, 85, 85},
    {255, 85, 255},
    {255, 255, 85},
    {255, 255, 255},
}};

namespace {

constexpr int kPendingWrap = kTextColumns + 1;
constexpr int kMaxX = kCanvasWidth - 1;
constexpr int kMaxY = kCanvasHeight - 1;

bool OnCanvas(int x, int y) {
  return x >= 0 && x <= kMaxX && y >= 0 && y <= kMaxY;
}

std::size_t CellOffset(int row, int column) {
  return static_cast<std::size_t>((row - 1) * kCellHeight * kCanvasWidth +
                                  (column - 1) * kCellWidth);
}

void Store8(std::uint8_t* p, std::uint64_t v) {
  std::memcpy(p, &v, sizeof v);
}

// n pixels from p on in one colour (at most a canvas row), by word stores that may overlap: the
// shell's boxes and the cells a clear blanks are mostly narrow, where a string store's start-up
// (what memset becomes here) costs more than the whole run.
[[gnu::always_inline]] inline void FillPixels(std::uint8_t* p, std::size_t n, std::uint8_t colour) {
  const std::uint64_t word = colour * 0x0101010101010101ull;
  if (n >= 16) {
    // Sixteen bytes a store where the target has such stores (a copy of this size is one).
    std::uint8_t pattern[16];
    std::memset(pattern, colour, sizeof pattern);
    for (std::size_t i = 0; i + 16 < n; i += 16) std::memcpy(p + i, pattern, 16);
    std::memcpy(p + n - 16, pattern, 16);
  } else if (n >= 8) {
    Store8(p, word);
    Store8(p + n - 8, word);
  } else {
    for (std::size_t i = 0; i < n; ++i) p[i] = colour;
  }
}

// The input cursor mark: XOR in the text colour, so doing it twice restores the cell.
void XorGlyph(std::uint8_t* cell, std::uint8_t byte) {
  const Glyph& glyph = kFont[byte];
  for (int y = 0; y < kCellHeight; ++y) {
    std::uint8_t* line = cell + y * kCanvasWidth;
    Store8(line, LoadPixels8(line) ^ kGlyphRowPixels[glyph[y]]);
  }
}

int CellTop(int row) {
  return (row - 1) * kCellHeight;
}

}  // namespace

Screen::Screen() = default;

void Screen::SetGraphicsMode() {
  if (graphics_) return;
  graphics_ = true;
  // Entering the mode blanks the canvas as a clear does; the palette is the fixed table.
  ClearScreen();
}

void Screen::ClearScreen() {
  Blank(0, kTextRows - 1);
  mark_.shown = false;
  RedrawRow30();
  penX_ = kCanvasWidth / 2;
  penY_ = kCanvasHeight / 2;
  row_ = 1;
  column_ = 1;
  TouchAll();
}

void Screen::PlaceCursor(int row, int column) {
  const int lastRow = keyLabelLine_ ? kWindowRows : kTextRows;
  if (row < 1 || row > lastRow || column < 1 || column > kTextColumns) {
    RaiseRunError(kIllegalFunctionCall);
  }
  row_ = row;
  column_ = column;
}

void Screen::PrintText(std::string_view bytes) {
  // An item that does not fit in what is left of the line starts on the next one, unless it
  // already starts at column 1 (then it could never fit and simply wraps).
  const std::size_t left = static_cast<std::size_t>(kPendingWrap - column_);
  if (bytes.size() > left && column_ != 1) LineEnd();
  for (char c : bytes) {
    const auto byte = static_cast<std::uint8_t>(c);
    // The common case inline: a printable character with a cell left on the row.
    if (byte >= 32 && column_ < kPendingWrap) {
      DrawGlyph(row_, column_, byte);
      ++column_;
    } else {
      PutChar(byte);
    }
  }
}

void Screen::PrintLine(std::string_view bytes) {
  PrintText(bytes);
  LineEnd();
}

void Screen::LineEnd() {
  if (rowEnd_) rowEnd_(row_);
  const int row = std::min(row_, kWindowRows);  // row 30 counts as the window's last row
  if (row < kWindowRows) {
    row_ = row + 1;
  } else {
    Scroll();
    row_ = kWindowRows;
  }
  column_ = 1;
}

void Screen::PutChar(std::uint8_t byte) {
  switch (byte) {
    case 7:
      if (bell_) bell_();
      return;
    case 9:
      do {
        PutChar(' ');
      } while ((column_ - 1) % 8 != 0);
      return;
    case 10:
    case 13:
      LineEnd();
      return;
    case 11:
      row_ = 1;
      column_ = 1;
      return;
    case 12:
      Blank(0, kTextRows - 1);
      mark_.shown = false;
      row_ = 1;
      column_ = 1;
      TouchAll();
      return;
    case 28:
      // The pending-wrap column counts as column 80 here: there is no cell to its right.
      if (column_ < kTextColumns) {
        ++column_;
      } else if (row_ <= kWindowRows - 1) {
        ++row_;
        column_ = 1;
      } else {
        column_ = kTextColumns;
      }
      return;
    case 29:
      if (column_ > 1) {
        --column_;
      } else if (row_ >= 2 && row_ <= kWindowRows) {
        --row_;
        column_ = kTextColumns;
      }
      return;
    case 30:
      if (row_ >= 2 && row_ <= kWindowRows) --row_;
      return;
    case 31:
      if (row_ <= kWindowRows - 1) ++row_;
      return;
    default:
      break;
  }
  if (column_ >= kPendingWrap) LineEnd();
  DrawGlyph(row_, column_, byte);
  ++column_;
}

void Screen::DrawLine(int x1, int y1, int x2, int y2, std::uint8_t colour) {
  colour &= 0x0F;  // a pixel holds a palette index, whatever the caller passed
  penX_ = x2;
  penY_ = y2;
  if (y1 == y2) {
    if (y1 < 0 || y1 > kMaxY) return;
    const int left = std::max(std::min(x1, x2), 0);
    const int right = std::min(std::max(x1, x2), kMaxX);
    if (left > right) return;
    FillPixels(&canvas_[y1 * kCanvasWidth + left], static_cast<std::size_t>(right - left + 1),
               colour);
    Ink(left, y1, right, y1);
    Touch(y1, y1);
    return;
  }
  if (x1 == x2) {
    if (x1 < 0 || x1 > kMaxX) return;
    const int top = std::max(std::min(y1, y2), 0);
    const int bottom = std::min(std::max(y1, y2), kMaxY);
    if (top > bottom) return;
    for (int y = top; y <= bottom; ++y) canvas_[y * kCanvasWidth + x1] = colour;
    Ink(x1, top, x1, bottom);
    Touch(top, bottom);
    return;
  }

  // A slanted line: cut it to the canvas first (Liang-Barsky), so far-off end points cost
  // nothing, then step through it. End points on the canvas stay exact.
  const double dx = static_cast<double>(x2) - x1;
  const double dy = static_cast<double>(y2) - y1;
  double t0 = 0.0;
  double t1 = 1.0;
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {static_cast<double>(x1), kMaxX - static_cast<double>(x1),
                       static_cast<double>(y1), kMaxY - static_cast<double>(y1)};
  for (int i = 0; i < 4; ++i) {
    if (p[i] == 0.0) {
      if (q[i] < 0.0) return;
      continue;
    }
    const double t = q[i] / p[i];
    if (p[i] < 0.0) {
      t0 = std::max(t0, t);
    } else {
      t1 = std::min(t1, t);
    }
    if (t0 > t1) return;
  }
  int ax = t0 == 0.0 ? x1 : static_cast<int>(std::lround(x1 + t0 * dx));
  int ay = t0 == 0.0 ? y1 : static_cast<int>(std::lround(y1 + t0 * dy));
  const int bx = t1 == 1.0 ? x2 : static_cast<int>(std::lround(x1 + t1 * dx));
  const int by = t1 == 1.0 ? y2 : static_cast<int>(std::lround(y1 + t1 * dy));

  const int stepX = bx >= ax ? 1 : -1;
  const int stepY = by >= ay ? 1 : -1;
  const int spanX = std::abs(bx - ax);
  const int spanY = -std::abs(by - ay);
  int error = spanX + spanY;
  for (;;) {
    if (OnCanvas(ax, ay)) canvas_[ay * kCanvasWidth + ax] = colour;
    if (ax == bx && ay == by) break;
    const int twice = 2 * error;
    if (twice >= spanY) {
      error += spanY;
      ax += stepX;
    }
    if (twice <= spanX) {
      error += spanX;
      ay += stepY;
    }
  }
  const int top = std::clamp(std::min(y1, y2), 0, kMaxY);
  const int bottom = std::clamp(std::max(y1, y2), 0, kMaxY);
  Ink(std::clamp(std::min(x1, x2), 0, kMaxX), top, std::clamp(std::max(x1, x2), 0, kMaxX), bottom);
  Touch(top, bottom);
}

void Screen::FillBox(int x1, int y1, int x2, int y2, std::uint8_t colour) {
  colour &= 0x0F;
  penX_ = x2;
  penY_ = y2;
  int left = std::min(x1, x2);
  int right = std::max(x1, x2);
  int top = std::min(y1, y2);
  int bottom = std::max(y1, y2);
  if (right < 0 || left > kMaxX || bottom < 0 || top > kMaxY) return;
  left = std::max(left, 0);
  right = std::min(right, kMaxX);
  top = std::max(top, 0);
  bottom = std::min(bottom, kMaxY);
  const auto width = static_cast<std::size_t>(right - left + 1);
  if (width == kCanvasWidth) {
    std::memset(&canvas_[top * kCanvasWidth], colour,
                width * static_cast<std::size_t>(bottom - top + 1));
  } else {
    for (int y = top; y <= bottom; ++y)
      FillPixels(&canvas_[y * kCanvasWidth + left], width, colour);
  }
  Ink(left, top, right, bottom);
  Touch(top, bottom);
}

void Screen::SwitchKeyLabelLine() {
  keyLabelLine_ = !keyLabelLine_;
  RedrawRow30();
  Touch(CellTop(kTextRows), kCanvasHeight - 1);
}

void Screen::RestoreDisplay() {
  // The canvas is kept: what the user saw last is what a dump or screenshot shows.
  keyLabelLine_ = false;
  graphics_ = false;
}

void Screen::SetCursor(int row, int column) {
  // The editor computes these itself; keep them on the grid so no drawing can leave the canvas.
  row_ = std::clamp(row, 1, kTextRows);
  column_ = std::clamp(column, 1, kPendingWrap);
}

void Screen::ShowCursorMark(bool insert) {
  HideCursorMark();
  // At the pending-wrap column there is no cell; the editor moves the cursor on first.
  if (column_ > kTextColumns) return;
  mark_ = {true, row_, column_, insert};
  XorGlyph(&canvas_[CellOffset(row_, column_)], mark_.GlyphCode());
  Ink((column_ - 1) * kCellWidth, CellTop(row_), column_ * kCellWidth - 1,
      CellTop(row_) + kCellHeight - 1);
  Touch(CellTop(row_), CellTop(row_) + kCellHeight - 1);
}

void Screen::HideCursorMark() {
  if (!mark_.shown) return;
  mark_.shown = false;
  XorGlyph(&canvas_[CellOffset(mark_.row, mark_.column)], mark_.GlyphCode());
  Ink((mark_.column - 1) * kCellWidth, CellTop(mark_.row), mark_.column * kCellWidth - 1,
      CellTop(mark_.row) + kCellHeight - 1);
  Touch(CellTop(mark_.row), CellTop(mark_.row) + kCellHeight - 1);
}

inline void Screen::DrawGlyph(int row, int column, std::uint8_t byte) {
  // The cell is opaque, so a mark drawn into it is gone with the old pixels.
  if (mark_.shown && mark_.row == row && mark_.column == column) mark_.shown = false;
  // The glyph's rows are copied out first: stores into the canvas may alias anything, so the
  // compiler would otherwise read every row from the font again after each store.
  const Glyph glyph = kFont[byte];
  std::uint8_t* cell = &canvas_[CellOffset(row, column)];
  for (int y = 0; y < kCellHeight; ++y) Store8(cell + y * kCanvasWidth, kGlyphRowPixels[glyph[y]]);
  // The glyph replaced the whole cell: it holds ink exactly when the glyph has any (a blank
  // leaves it black, whatever it showed before).
  std::uint64_t top;
  std::uint64_t bottom;
  std::memcpy(&top, glyph.data(), sizeof top);
  std::memcpy(&bottom, glyph.data() + 8, sizeof bottom);
  const std::uint64_t inked = (top | bottom) != 0 ? 1 : 0;
  InkedCells& ink = ink_[static_cast<std::size_t>(row - 1)];
  std::uint64_t& word = column <= 64 ? ink.low : ink.high;
  const int bit = (column - 1) % 64;
  word = (word & ~(1ull << bit)) | (inked << bit);
  Touch(CellTop(row), CellTop(row) + kCellHeight - 1);
}

void Screen::RedrawRow30() {
  Blank(kTextRows - 1, kTextRows - 1);
  if (mark_.shown && mark_.row == kTextRows) mark_.shown = false;
  if (!keyLabelLine_) return;
  // Ten fields of 8 columns, one per function key; the keys carry no label texts.
  for (int key = 1; key <= 10; ++key) {
    const int column = (key - 1) * 8 + 1;
    if (key < 10) {
      DrawGlyph(kTextRows, column, static_cast<std::uint8_t>('0' + key));
    } else {
      DrawGlyph(kTextRows, column, '1');
      DrawGlyph(kTextRows, column + 1, '0');
    }
  }
}

void Screen::Scroll() {
  // Rows 2-29 move up one text row, whatever they show; row 29 becomes black; row 30 stays.
  constexpr int kRowBytes = kCellHeight * kCanvasWidth;
  std::memmove(canvas_.data(), canvas_.data() + kRowBytes,
               static_cast<std::size_t>((kWindowRows - 1) * kRowBytes));
  std::fill(canvas_.data() + (kWindowRows - 1) * kRowBytes,
            canvas_.data() + kWindowRows * kRowBytes, kBackgroundColour);
  std::copy(ink_.begin() + 1, ink_.begin() + kWindowRows, ink_.begin());
  ink_[kWindowRows - 1] = {};
  if (mark_.shown && mark_.row <= kWindowRows) {
    // The mark's pixels moved with its row, or left the screen with row 1.
    if (mark_.row == 1) {
      mark_.shown = false;
    } else {
      --mark_.row;
    }
  }
  Touch(0, kWindowRows * kCellHeight - 1);
}

void Screen::Touch(int top, int bottom) {
  ++generation_;
  for (int row = top / kCellHeight; row <= bottom / kCellHeight; ++row) {
    rowGeneration_[static_cast<std::size_t>(row)] = generation_;
  }
}

namespace {

// Bits a to b of a word (0 <= a <= b <= 63).
std::uint64_t Bits(int a, int b) {
  return (~0ull >> (63 - b)) & (~0ull << a);
}

}  // namespace

void Screen::Ink(int left, int top, int right, int bottom) {
  const int first = left / kCellWidth;
  const int last = right / kCellWidth;
  const std::uint64_t low = first < 64 ? Bits(first, std::min(last, 63)) : 0;
  const std::uint64_t high = last >= 64 ? Bits(std::max(first, 64) - 64, last - 64) : 0;
  for (int row = top / kCellHeight; row <= bottom / kCellHeight; ++row) {
    ink_[static_cast<std::size_t>(row)].low |= low;
    ink_[static_cast<std::size_t>(row)].high |= high;
  }
}

void Screen::Blank(int first, int last) {
  constexpr std::uint64_t kAllHigh = (1ull << (kTextColumns - 64)) - 1;
  for (int row = first; row <= last; ++row) {
    InkedCells& ink = ink_[static_cast<std::size_t>(row)];
    std::uint8_t* origin = &canvas_[static_cast<std::size_t>(row * kCellHeight * kCanvasWidth)];
    if (ink.low == ~0ull && ink.high == kAllHigh) {
      std::memset(origin, kBackgroundColour, kCellHeight * kCanvasWidth);
    } else {
      // Each run of inked cells, one pixel row at a time.
      const std::uint64_t words[2] = {ink.low, ink.high};
      for (int w = 0; w < 2; ++w) {
        for (std::uint64_t bits = words[w]; bits != 0;) {
          const int start = std::countr_zero(bits);
          const int length = std::countr_one(bits >> start);
          bits &= length == 64 ? 0 : ~Bits(start, start + length - 1);
          std::uint8_t* p = origin + (64 * w + start) * kCellWidth;
          const auto bytes = static_cast<std::size_t>(length * kCellWidth);
          for (int y = 0; y < kCellHeight; ++y) {
            FillPixels(p + y * kCanvasWidth, bytes, kBackgroundColour);
          }
        }
      }
    }
    ink = {};
  }
}

std::bitset<kCanvasHeight> Screen::ChangedRows(std::uint64_t since) const {
  std::bitset<kCanvasHeight> rows;
  for (int y = 0; y < kCanvasHeight; ++y) {
    if (rowGeneration_[static_cast<std::size_t>(y / kCellHeight)] > since) {
      rows.set(static_cast<std::size_t>(y));
    }
  }
  return rows;
}

}  // namespace qv
