#include "console/screen/screen_text.h"

#include <array>
#include <cstdint>
#include <cstring>

#include "console/screen/font.h"

namespace qv {

namespace {

// Reading a cell back must be cheap (the terminal view reads every cell of every frame), so
// the glyph bitmaps sit in a small open-addressing table keyed by their 16 bytes.
class GlyphIndex {
 public:
  GlyphIndex() {
    codes_.fill(-1);
    for (int code = 0; code < 256; ++code) Insert(kFont[code], code);
  }

  // The code whose bitmap this is, or -1.
  int Find(const Glyph& glyph) const {
    for (std::size_t slot = Slot(glyph);; slot = (slot + 1) % kSlots) {
      if (codes_[slot] < 0) return -1;
      if (kFont[codes_[slot]] == glyph) return codes_[slot];
    }
  }

 private:
  static constexpr std::size_t kSlots = 1024;  // a power of two well above 256

  static std::size_t Slot(const Glyph& glyph) {
    std::uint64_t top, bottom;
    std::memcpy(&top, glyph.data(), sizeof top);
    std::memcpy(&bottom, glyph.data() + 8, sizeof bottom);
    std::uint64_t h = (top * 0x9e3779b97f4a7c15ull) ^ (bottom * 0xc2b2ae3d27d4eb4full);
    return static_cast<std::size_t>((h ^ (h >> 31)) % kSlots);
  }

  // Where codes share one bitmap (the blanks 0, 32 and 255), the plain printable one wins.
  static int Preference(int code) {
    if (code >= 32 && code < 127) return 0;
    if (code >= 128 && code < 255) return 1;
    if (code != 0 && code != 255) return 2;
    return 3;
  }

  void Insert(const Glyph& glyph, int code) {
    for (std::size_t slot = Slot(glyph);; slot = (slot + 1) % kSlots) {
      if (codes_[slot] < 0) {
        codes_[slot] = static_cast<std::int16_t>(code);
        return;
      }
      if (kFont[codes_[slot]] == glyph) {
        if (Preference(code) < Preference(codes_[slot])) {
          codes_[slot] = static_cast<std::int16_t>(code);
        }
        return;
      }
    }
  }

  std::array<std::int16_t, kSlots> codes_;
};

const GlyphIndex& Index() {
  static const GlyphIndex index;
  return index;
}

// Indexed by the lit quadrants: bit 0 upper left, 1 upper right, 2 lower left, 3 lower right.
constexpr char32_t kQuadrants[16] = {
    U' ',      U'\u2598', U'\u259D', U'\u2580', U'\u2596', U'\u258C', U'\u259E', U'\u259B',
    U'\u2597', U'\u259A', U'\u2590', U'\u259C', U'\u2584', U'\u2599', U'\u259F', U'\u2588',
};

}  // namespace

std::size_t EncodeUtf8(char32_t c, char* out) {
  if (c < 0x80) {
    out[0] = static_cast<char>(c);
    return 1;
  }
  if (c < 0x800) {
    out[0] = static_cast<char>(0xC0 | (c >> 6));
    out[1] = static_cast<char>(0x80 | (c & 0x3F));
    return 2;
  }
  if (c < 0x10000) {
    out[0] = static_cast<char>(0xE0 | (c >> 12));
    out[1] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out[2] = static_cast<char>(0x80 | (c & 0x3F));
    return 3;
  }
  out[0] = static_cast<char>(0xF0 | (c >> 18));
  out[1] = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
  out[2] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
  out[3] = static_cast<char>(0x80 | (c & 0x3F));
  return 4;
}

void AppendUtf8(std::string& out, char32_t c) {
  char bytes[kUtf8MaxBytes];
  out.append(bytes, EncodeUtf8(c, bytes));
}

namespace {

// One cell from its 16 pixel rows (8 pixels each, as loaded by LoadPixels8).
CellReading ReadCellPixels(const Screen& screen, int row, int column,
                           const std::uint64_t (&pixels)[kCellHeight]) {
  CellReading reading;
  // Under the input cursor mark, read the character the mark was drawn over.
  const CursorMark& mark = screen.Mark();
  const bool marked = mark.shown && mark.row == row && mark.column == column;
  const Glyph& shape = kFont[mark.GlyphCode()];
  std::uint64_t lines[kCellHeight];
  Glyph bits{};
  bool textColours = true;
  for (int y = 0; y < kCellHeight; ++y) {
    std::uint64_t line = pixels[y];
    if (marked) line ^= kGlyphRowPixels[shape[static_cast<std::size_t>(y)]];
    lines[y] = line;
    // Text and background pixels only: each byte 0 or 15. Their low bits, gathered into one
    // byte with the leftmost pixel in bit 7, are the font row.
    const std::uint64_t low = line & 0x0101010101010101ull;
    textColours = textColours && line == low * kTextColour;
    bits[static_cast<std::size_t>(y)] =
        static_cast<std::uint8_t>((low * 0x8040201008040201ull) >> 56);
  }
  static_assert(kTextColour == 15 && kBackgroundColour == 0);

  if (textColours) {
    int code = Index().Find(bits);
    bool inverse = false;
    if (code < 0) {
      for (std::uint8_t& b : bits) b = static_cast<std::uint8_t>(~b);
      code = Index().Find(bits);
      inverse = code >= 0;
    }
    if (code >= 0) {
      reading.character = kCp437ToUnicode[code];
      reading.isText = true;
      reading.inverse = inverse || marked;
      reading.foreground = kTextColour;
      reading.background = kBackgroundColour;
      return reading;
    }
  }

  std::uint8_t cell[kCellHeight][kCellWidth];
  std::memcpy(cell, lines, sizeof cell);
  std::array<int, 16> counts{};
  for (int y = 0; y < kCellHeight; ++y) {
    for (int x = 0; x < kCellWidth; ++x) ++counts[cell[y][x] & 0x0F];
  }

  // Anything else (bars, lines, a text colour that is not the program's) reads as the quadrant
  // block that matches it best: a quadrant counts as lit when more than half its pixels are.
  constexpr int kHalfWidth = kCellWidth / 2;
  constexpr int kHalfHeight = kCellHeight / 2;
  int lit[4] = {};
  for (int y = 0; y < kCellHeight; ++y) {
    for (int x = 0; x < kCellWidth; ++x) {
      if (cell[y][x] != kBackgroundColour) {
        ++lit[(y >= kHalfHeight ? 2 : 0) + (x >= kHalfWidth ? 1 : 0)];
      }
    }
  }
  int mask = 0;
  for (int q = 0; q < 4; ++q) {
    if (2 * lit[q] > kHalfWidth * kHalfHeight) mask |= 1 << q;
  }
  int foreground = 0;  // the most common lit colour
  for (int colour = 1, most = 0; colour < 16; ++colour) {
    if (counts[colour] > most) {
      foreground = colour;
      most = counts[colour];
    }
  }
  reading.character = kQuadrants[mask];
  reading.foreground = static_cast<std::uint8_t>(foreground);
  reading.background = kBackgroundColour;
  return reading;
}

const std::uint8_t* CellOrigin(const Screen& screen, int row, int column) {
  return screen.Pixels() + (row - 1) * kCellHeight * kCanvasWidth + (column - 1) * kCellWidth;
}

}  // namespace

CellReading ReadCell(const Screen& screen, int row, int column) {
  if (row < 1 || row > kTextRows || column < 1 || column > kTextColumns) return {};
  std::uint64_t pixels[kCellHeight];
  const std::uint8_t* origin = CellOrigin(screen, row, column);
  for (int y = 0; y < kCellHeight; ++y) pixels[y] = LoadPixels8(origin + y * kCanvasWidth);
  return ReadCellPixels(screen, row, column, pixels);
}

std::size_t ReadRow(const Screen& screen, int row, RowCells cells, char (&out)[kRowTextBytes]) {
  if (row < 1 || row > kTextRows) return 0;  // ReadCell's blanks for cells off the screen
  // A whole text row at once, each pixel row read from left to right.
  std::uint64_t pixels[kTextColumns][kCellHeight];
  const std::uint8_t* origin = CellOrigin(screen, row, 1);
  for (int y = 0; y < kCellHeight; ++y) {
    for (int column = 0; column < kTextColumns; ++column) {
      pixels[column][y] = LoadPixels8(origin + y * kCanvasWidth + column * kCellWidth);
    }
  }
  const CursorMark& mark = screen.Mark();
  const int markColumn = mark.shown && mark.row == row ? mark.column : 0;
  std::size_t size = 0;
  std::size_t kept = 0;  // length up to the last non-blank cell
  for (int column = 1; column <= kTextColumns; ++column) {
    const std::uint64_t(&cellPixels)[kCellHeight] = pixels[column - 1];
    std::uint64_t lit = 0;
    for (const std::uint64_t line : cellPixels) lit |= line;
    char32_t c = U' ';  // an unlit cell away from the mark reads as the blank glyph
    if (lit != 0 || column == markColumn) {
      const CellReading cell = ReadCellPixels(screen, row, column, cellPixels);
      if (cells == RowCells::All || cell.isText) c = cell.character;
    }
    size += EncodeUtf8(c, out + size);
    if (c != U' ') kept = size;
  }
  return kept;
}

std::string ScreenText(const Screen& screen) {
  std::string text;
  text.reserve(kTextRows * (kTextColumns + 1));
  char line[kRowTextBytes];
  for (int row = 1; row <= kTextRows; ++row) {
    text.append(line, ReadRow(screen, row, RowCells::All, line));
    text += '\n';
  }
  return text;
}

}  // namespace qv
