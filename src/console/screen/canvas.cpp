#include "console/screen/canvas.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>

#include "console/screen/font.h"

namespace qv {

namespace {

constexpr int kMaxX = kCanvasWidth - 1;
constexpr int kMaxY = kCanvasHeight - 1;

bool OnCanvas(int x, int y) {
  return x >= 0 && x <= kMaxX && y >= 0 && y <= kMaxY;
}

std::size_t CellOffset(int row, int column) {
  return static_cast<std::size_t>((row - 1) * kCellHeight * kCanvasWidth +
                                  (column - 1) * kCellWidth);
}

int CellTop(int row) {
  return (row - 1) * kCellHeight;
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

// Bits a to b of a word (0 <= a <= b <= 63).
std::uint64_t Bits(int a, int b) {
  return (~0ull >> (63 - b)) & (~0ull << a);
}

}  // namespace

void Canvas::Glyphs(int row, int column, const std::uint8_t* bytes, int count) {
  InkedCells& ink = ink_[static_cast<std::size_t>(row - 1)];
  std::uint8_t* cell = &pixels_[CellOffset(row, column)];
  for (int i = 0; i < count; ++i, ++column, cell += kCellWidth) {
    // The glyph's rows are copied out first: stores into the canvas may alias anything, so the
    // compiler would otherwise read every row from the font again after each store.
    const Glyph glyph = kFont[bytes[i]];
    for (int y = 0; y < kCellHeight; ++y) {
      Store8(cell + y * kCanvasWidth, kGlyphRowPixels[glyph[y]]);
    }
    // The glyph replaced the whole cell: it holds ink exactly when the glyph has any (a blank
    // leaves it black, whatever it showed before).
    std::uint64_t top;
    std::uint64_t bottom;
    std::memcpy(&top, glyph.data(), sizeof top);
    std::memcpy(&bottom, glyph.data() + 8, sizeof bottom);
    const std::uint64_t inked = (top | bottom) != 0 ? 1 : 0;
    std::uint64_t& word = column <= 64 ? ink.low : ink.high;
    const int bit = (column - 1) % 64;
    word = (word & ~(1ull << bit)) | (inked << bit);
  }
}

void Canvas::XorGlyph(int row, int column, std::uint8_t glyph) {
  const Glyph& shape = kFont[glyph];
  std::uint8_t* cell = &pixels_[CellOffset(row, column)];
  for (int y = 0; y < kCellHeight; ++y) {
    std::uint8_t* line = cell + y * kCanvasWidth;
    Store8(line, LoadPixels8(line) ^ kGlyphRowPixels[shape[y]]);
  }
  Ink((column - 1) * kCellWidth, CellTop(row), column * kCellWidth - 1,
      CellTop(row) + kCellHeight - 1);
}

void Canvas::Line(int x1, int y1, int x2, int y2, std::uint8_t colour) {
  const int stepX = x2 >= x1 ? 1 : -1;
  const int stepY = y2 >= y1 ? 1 : -1;
  const int spanX = std::abs(x2 - x1);
  const int spanY = -std::abs(y2 - y1);
  int error = spanX + spanY;
  for (int x = x1, y = y1;;) {
    if (OnCanvas(x, y)) pixels_[y * kCanvasWidth + x] = colour;
    if (x == x2 && y == y2) break;
    const int twice = 2 * error;
    if (twice >= spanY) {
      error += spanY;
      x += stepX;
    }
    if (twice <= spanX) {
      error += spanX;
      y += stepY;
    }
  }
  // Every pixel set lies between the end points.
  Ink(std::clamp(std::min(x1, x2), 0, kMaxX), std::clamp(std::min(y1, y2), 0, kMaxY),
      std::clamp(std::max(x1, x2), 0, kMaxX), std::clamp(std::max(y1, y2), 0, kMaxY));
}

void Canvas::Box(int left, int top, int right, int bottom, std::uint8_t colour) {
  const auto width = static_cast<std::size_t>(right - left + 1);
  if (width == kCanvasWidth) {
    std::memset(&pixels_[top * kCanvasWidth], colour,
                width * static_cast<std::size_t>(bottom - top + 1));
  } else if (width == 1) {
    for (int y = top; y <= bottom; ++y) pixels_[y * kCanvasWidth + left] = colour;
  } else {
    for (int y = top; y <= bottom; ++y)
      FillPixels(&pixels_[y * kCanvasWidth + left], width, colour);
  }
  Ink(left, top, right, bottom);
}

void Canvas::Scroll() {
  constexpr int kRowBytes = kCellHeight * kCanvasWidth;
  std::memmove(pixels_.data(), pixels_.data() + kRowBytes,
               static_cast<std::size_t>((kWindowRows - 1) * kRowBytes));
  std::fill(pixels_.data() + (kWindowRows - 1) * kRowBytes,
            pixels_.data() + kWindowRows * kRowBytes, kBackgroundColour);
  std::copy(ink_.begin() + 1, ink_.begin() + kWindowRows, ink_.begin());
  ink_[kWindowRows - 1] = {};
}

void Canvas::Ink(int left, int top, int right, int bottom) {
  const int first = left / kCellWidth;
  const int last = right / kCellWidth;
  const std::uint64_t low = first < 64 ? Bits(first, std::min(last, 63)) : 0;
  const std::uint64_t high = last >= 64 ? Bits(std::max(first, 64) - 64, last - 64) : 0;
  for (int row = top / kCellHeight; row <= bottom / kCellHeight; ++row) {
    ink_[static_cast<std::size_t>(row)].low |= low;
    ink_[static_cast<std::size_t>(row)].high |= high;
  }
}

void Canvas::Blank(int first, int last) {
  constexpr std::uint64_t kAllHigh = (1ull << (kTextColumns - 64)) - 1;
  for (int row = first; row <= last; ++row) {
    InkedCells& ink = ink_[static_cast<std::size_t>(row)];
    std::uint8_t* origin = &pixels_[static_cast<std::size_t>(row * kCellHeight * kCanvasWidth)];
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

}  // namespace qv
