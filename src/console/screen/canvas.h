#pragma once
// The 640 x 480 pixels of the screen and the drawing into them: glyphs, the cursor mark, lines,
// boxes, blanking and scrolling text rows. The screen model decides what is drawn and where;
// this only puts it into pixels (and is what the screen replays its record into).

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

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

class Canvas {
 public:
  const std::uint8_t* Pixels() const { return pixels_.data(); }

  // `count` glyphs from column on along a text row (all within the row).
  void Glyphs(int row, int column, const std::uint8_t* bytes, int count);
  // XOR with a glyph in the text colour: doing it twice restores the cell.
  void XorGlyph(int row, int column, std::uint8_t glyph);
  // A slanted segment already cut to the canvas: its end points lie on it (or within rounding).
  void Line(int x1, int y1, int x2, int y2, std::uint8_t colour);
  // A box on the canvas: 0 <= left <= right < width, 0 <= top <= bottom < height.
  void Box(int left, int top, int right, int bottom, std::uint8_t colour);
  // Text rows first to last (0-based) become black.
  void Blank(int first, int last);
  // Rows 2-29 move up one text row; row 29 becomes black; row 30 stays.
  void Scroll();

 private:
  // Records that the pixels from (left, top) to (right, bottom) may no longer be black.
  void Ink(int left, int top, int right, int bottom);

  std::array<std::uint8_t, kCanvasWidth * kCanvasHeight> pixels_{};
  // Per text row, the cells (bit c for column c + 1; columns 65-80 in the second word) that may
  // hold anything but black. Most of a screen is black, and clearing the whole canvas for every
  // screen would be the largest cost of drawing one.
  struct InkedCells {
    std::uint64_t low = 0, high = 0;
  };
  std::array<InkedCells, kTextRows> ink_{};
};

}  // namespace qv
