#include "console/screen/screen.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "console/run_error.h"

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
  for (std::size_t i = 0; i < bytes.size();) {
    // The common case at once: a run of printable characters with cells left on the row.
    std::size_t run = 0;
    const auto room = static_cast<std::size_t>(kPendingWrap - column_);
    while (run < room && i + run < bytes.size() &&
           static_cast<std::uint8_t>(bytes[i + run]) >= 32) {
      ++run;
    }
    if (run == 0) {
      PutChar(static_cast<std::uint8_t>(bytes[i]));
      ++i;
      continue;
    }
    DrawGlyphs(row_, column_, bytes.substr(i, run));
    column_ += static_cast<int>(run);
    i += run;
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
    Record(Drawn::Kind::Box, colour, left, y1, right, y1);
    Touch(y1, y1);
    return;
  }
  if (x1 == x2) {
    if (x1 < 0 || x1 > kMaxX) return;
    const int top = std::max(std::min(y1, y2), 0);
    const int bottom = std::min(std::max(y1, y2), kMaxY);
    if (top > bottom) return;
    Record(Drawn::Kind::Box, colour, x1, top, x1, bottom);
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
  const int ax = t0 == 0.0 ? x1 : static_cast<int>(std::lround(x1 + t0 * dx));
  const int ay = t0 == 0.0 ? y1 : static_cast<int>(std::lround(y1 + t0 * dy));
  const int bx = t1 == 1.0 ? x2 : static_cast<int>(std::lround(x1 + t1 * dx));
  const int by = t1 == 1.0 ? y2 : static_cast<int>(std::lround(y1 + t1 * dy));
  Record(Drawn::Kind::Line, colour, ax, ay, bx, by);
  Touch(std::clamp(std::min(y1, y2), 0, kMaxY), std::clamp(std::max(y1, y2), 0, kMaxY));
}

void Screen::FillBox(int x1, int y1, int x2, int y2, std::uint8_t colour) {
  colour &= 0x0F;
  penX_ = x2;
  penY_ = y2;
  const int left = std::min(x1, x2);
  const int right = std::max(x1, x2);
  const int top = std::min(y1, y2);
  const int bottom = std::max(y1, y2);
  if (right < 0 || left > kMaxX || bottom < 0 || top > kMaxY) return;
  Record(Drawn::Kind::Box, colour, std::max(left, 0), std::max(top, 0), std::min(right, kMaxX),
         std::min(bottom, kMaxY));
  Touch(std::max(top, 0), std::min(bottom, kMaxY));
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
  XorMark(row_, column_, mark_.GlyphCode());
}

void Screen::HideCursorMark() {
  if (!mark_.shown) return;
  mark_.shown = false;
  XorMark(mark_.row, mark_.column, mark_.GlyphCode());
}

void Screen::XorMark(int row, int column, std::uint8_t glyph) {
  Record(Drawn::Kind::Mark, glyph, row, column);
  Touch(CellTop(row), CellTop(row) + kCellHeight - 1);
}

void Screen::DrawGlyphs(int row, int column, std::string_view bytes) {
  const int count = static_cast<int>(bytes.size());
  // The cell is opaque, so a mark drawn into it is gone with the old pixels.
  if (mark_.shown && mark_.row == row && mark_.column >= column && mark_.column < column + count) {
    mark_.shown = false;
  }
  // Glyphs that go on from the last ones recorded join them.
  const bool textFits = drawnTextSize_ + bytes.size() <= kMaxDrawnText;
  Drawn* last = drawnCount_ != 0 ? &drawn_[drawnCount_ - 1] : nullptr;
  if (last != nullptr && last->kind == Drawn::Kind::Text && last->a == row &&
      last->b + last->d == column && textFits) {
    last->d = static_cast<std::int16_t>(last->d + count);
  } else {
    if (drawnCount_ == kMaxDrawn || !textFits) Rasterise();
    drawn_[drawnCount_++] = {Drawn::Kind::Text,
                             0,
                             static_cast<std::int16_t>(row),
                             static_cast<std::int16_t>(column),
                             static_cast<std::int16_t>(drawnTextSize_),
                             static_cast<std::int16_t>(count)};
  }
  std::memcpy(&drawnText_[drawnTextSize_], bytes.data(), bytes.size());
  drawnTextSize_ += bytes.size();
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
      DrawGlyphs(kTextRows, column, "10");
    }
  }
}

void Screen::Scroll() {
  // Rows 2-29 move up one text row, whatever they show; row 29 becomes black; row 30 stays.
  Record(Drawn::Kind::Scroll);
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

void Screen::Blank(int first, int last) {
  if (first == 0 && last == kTextRows - 1) {
    // Nothing drawn before a whole clear can show through it.
    drawnCount_ = 0;
    drawnTextSize_ = 0;
  }
  Record(Drawn::Kind::Blank, 0, first, last);
}

void Screen::Record(Drawn::Kind kind, std::uint8_t value, int a, int b, int c, int d) {
  if (drawnCount_ == kMaxDrawn) Rasterise();
  // Every place recorded is on the canvas or the grid, well inside 16 bits.
  drawn_[drawnCount_++] = {kind,
                           value,
                           static_cast<std::int16_t>(a),
                           static_cast<std::int16_t>(b),
                           static_cast<std::int16_t>(c),
                           static_cast<std::int16_t>(d)};
}

void Screen::Rasterise() const {
  for (std::size_t i = 0; i < drawnCount_; ++i) {
    const Drawn& d = drawn_[i];
    switch (d.kind) {
      case Drawn::Kind::Text:
        canvas_.Glyphs(d.a, d.b, &drawnText_[static_cast<std::size_t>(d.c)], d.d);
        break;
      case Drawn::Kind::Mark:
        canvas_.XorGlyph(d.a, d.b, d.value);
        break;
      case Drawn::Kind::Line:
        canvas_.Line(d.a, d.b, d.c, d.d, d.value);
        break;
      case Drawn::Kind::Box:
        canvas_.Box(d.a, d.b, d.c, d.d, d.value);
        break;
      case Drawn::Kind::Blank:
        canvas_.Blank(d.a, d.b);
        break;
      case Drawn::Kind::Scroll:
        canvas_.Scroll();
        break;
    }
  }
  drawnCount_ = 0;
  drawnTextSize_ = 0;
}

void Screen::Touch(int top, int bottom) {
  ++generation_;
  for (int row = top / kCellHeight; row <= bottom / kCellHeight; ++row) {
    rowGeneration_[static_cast<std::size_t>(row)] = generation_;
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

void Screen::Ask() {
  ++question_.number;
  question_.open = true;
  question_.text.clear();
  question_.caret = 0;
}

void Screen::Answering(std::string_view text, std::size_t caret) {
  question_.text.assign(text);
  question_.caret = caret;
}

}  // namespace qv
